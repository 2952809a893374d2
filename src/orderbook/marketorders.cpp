#include "marketorders.h"

#include "invoice.h"
#include "orderbookfile.h"
#include "orders/ordertotal.h"
#include "platform/filesnapshot.h"
#include "platform/profileline.h"
#include "registry/names.h"
#include "registry/numberedlist.h"
#include "registry/orderfilelayout.h"
#include "storeclient/storeclient.h"

#include <QHash>
#include <QSet>

namespace kiv::orderbook {

namespace orderlayout = registry::orderlayout;

namespace {

// Placed once the checkout has recorded both halves of the order: billing the payment, ordering the
// address.
bool isPlacedSection(const platform::ProfileSection& section)
{
    return section.find(orderlayout::kAddressKey) >= 0 && section.find(orderlayout::kPayTypeKey) >= 0;
}

size_t fingerprintOf(const platform::ProfileSection* section)
{
    if (!section)
        return 0;
    size_t seed = 1;
    for (const platform::ProfileEntry& entry : section->entries())
        seed = qHashMulti(seed, entry.isKey, entry.name, entry.text);
    return seed;
}

// The order file's time of change: the nearest the files come to when one of its orders changed.
QDateTime modificationTime(const platform::ProfileReader& reader, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const auto identity = platform::identityOf(reader.resolve(fileName));
    if (!identity)
        return {};
    return QDateTime::fromMSecsSinceEpoch(identity->modifiedNs / 1'000'000, Qt::UTC);
}

} // namespace

QString orderFileName(const QString& market)
{
    return registry::marketNameProblem(market).isEmpty() ? market : QString();
}

namespace {

// The store component's sum with tax of every basket of the market's order file, by folded name: one
// call for the whole file.
QHash<QString, double> marketSums(const platform::ObjectFactory& objects, const QString& market)
{
    QHash<QString, double> sums;
    auto store = storeclient::StoreClient::create(objects);
    if (!store)
        return sums;
    const auto answer = store->ordersums(market);
    if (!answer)
        return sums;
    for (QStringView line : QStringView(*answer).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.lastIndexOf(u'\t');
        bool ok = false;
        const double sum = line.sliced(tab + 1).toDouble(&ok);
        if (tab > 0 && ok)
            sums.insert(platform::profileNameKey(line.first(tab).toString()), sum);
    }
    return sums;
}

// The state the order book's file gives a placed order, and its invoice number.
void applyKeptState(OrderRow& row, const platform::ProfileData& book)
{
    if (row.state == OrderState::Open)
        return;
    if (const auto kept = keptState(book, row.identity)) {
        row.state = kept->state == OrderState::Archived ? OrderState::Placed : kept->state;
        row.invoice = kept->invoice;
    } else {
        row.state = OrderState::Placed;
        row.invoice = 0;
    }
}

} // namespace

MarketOrders readMarketOrders(const MarketRead& read, const QString& market, QStringList baskets,
                              std::span<const OrderRow> previous)
{
    MarketOrders orders;
    orders.market = market;
    const QString fileName = orderFileName(market);
    orders.file = read.reader.snapshot(fileName);
    orders.book = read.reader.snapshot(orderBookFileName(market));
    orders.archive = read.reader.snapshot(archiveFileName(market));
    orders.baskets = std::move(baskets);
    const platform::ProfileData& file = *orders.file;
    const QDateTime fileTime = modificationTime(read.reader, fileName);

    QHash<QString, const OrderRow*> before;
    before.reserve(qsizetype(previous.size()));
    for (const OrderRow& row : previous) {
        if (row.state != OrderState::Archived)
            before.insert(row.identity.basket, &row);
    }
    std::optional<QHash<QString, double>> sums;
    // The basket names of the archive: a listed name without a section that the archive holds is an
    // order whose archiving stopped before the list was written, shown once, as archived.
    QSet<QString> archived;
    for (const platform::ProfileSection& section : orders.archive->sections()) {
        const qsizetype at = section.name().lastIndexOf(u'@');
        if (section.hasHeader() && at > 0)
            archived.insert(platform::profileNameKey(section.name().first(at).toString()));
    }

    QSet<QString> seen;
    seen.reserve(orders.baskets.size());
    orders.rows.reserve(size_t(orders.baskets.size()));
    for (const QString& basket : std::as_const(orders.baskets)) {
        const QString key = platform::profileNameKey(basket);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const platform::ProfileSection* section = file.section(basket);
        if (!section && archived.contains(key))
            continue;
        const size_t fingerprint = fingerprintOf(section);
        const OrderRow* old = before.value(basket);
        if (old && old->fingerprint == fingerprint) {
            orders.rows.push_back(*old);
            applyKeptState(orders.rows.back(), *orders.book);
            continue;
        }
        OrderRow row;
        row.identity = OrderIdentity {market, basket, {}};
        row.fingerprint = fingerprint;
        row.firstSeen = old ? old->firstSeen : fileTime;
        row.lastChanged = fileTime;
        QString shipping;
        if (section) {
            row.state = isPlacedSection(*section) ? OrderState::Placed : OrderState::Open;
            if (row.isPlaced())
                row.identity.placed = placedOf(*section);
            row.town = section->value(orderlayout::kTownKey);
            row.email = section->value(orderlayout::kEmailKey);
            row.lines = registry::readNumberedList(file, basket).size();
            shipping = section->value(orderlayout::kShippingKey);
        }
        row.total = orders::orderTotal(
            [&]() -> std::optional<double> {
                if (!sums)
                    sums = marketSums(read.objects, market);
                const auto found = sums->constFind(key);
                return found == sums->cend() ? std::nullopt : std::optional(*found);
            },
            shipping, read.locale);
        applyKeptState(row, *orders.book);
        row.searchText = QString(basket + u'\n' + row.email + u'\n' + row.town).toCaseFolded();
        orders.rows.push_back(std::move(row));
    }
    appendArchivedRows(orders, fileTime);
    return orders;
}

void appendArchivedRows(MarketOrders& orders, const QDateTime& seen)
{
    const platform::ProfileData& live = *orders.file;
    for (const platform::ProfileSection& section : orders.archive->sections()) {
        if (!section.hasHeader())
            continue;
        const QStringView name = section.name();
        const qsizetype at = name.lastIndexOf(u'@');
        OrderRow row;
        row.identity = OrderIdentity {orders.market, (at < 0 ? name : name.first(at)).toString(), placedOf(section)};
        // One being restored that the order file holds again is the order file's row.
        if (const platform::ProfileSection* again = live.section(row.identity.basket);
            again && isPlacedSection(*again) && placedOf(*again) == row.identity.placed)
            continue;
        row.state = OrderState::Archived;
        row.lines = section.numberedList(QString()).size();
        row.total = sumsOf(section).total();
        row.town = section.value(orderlayout::kTownKey);
        row.email = section.value(orderlayout::kEmailKey);
        row.firstSeen = seen;
        row.lastChanged = seen;
        if (const auto kept = keptState(*orders.book, row.identity)) {
            row.invoice = kept->invoice;
            if (kept->since.isValid())
                row.lastChanged = kept->since;
        }
        row.searchText = QString(row.identity.basket + u'\n' + row.email + u'\n' + row.town).toCaseFolded();
        orders.rows.push_back(std::move(row));
    }
}

} // namespace kiv::orderbook
