#include "baskets.h"

#include "platform/profileline.h"
#include "registry/colonprefix.h"
#include "registry/money.h"
#include "registry/numberedlist.h"
#include "registry/orderfilelayout.h"
#include "registry/registrylayout.h"
#include "removedorders.h"
#include "storenames.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <mutex>

namespace kiv::store {

namespace layout = registry::layout;
namespace orderlayout = registry::orderlayout;

namespace {

const QString kNothingWritten = QStringLiteral(" Nothing was written.");

QString beyondTheLimitOfALine()
{
    return QStringLiteral("A basket line holds at most %1 of an item; nothing was added.").arg(kMaxQuantity);
}

// The record of the item of that name among a market's items, or nothing.
std::optional<ItemRecord> findItem(const platform::ProfileData& registry, const QString& market, QStringView item)
{
    for (const QString& record : registry::readNumberedList(registry, market)) {
        if (platform::sameProfileName(registry::colonPrefix(record), item))
            return ItemRecord::parse(record);
    }
    return std::nullopt;
}

std::optional<RateRecord> findRate(const platform::ProfileData& registry, const QString& market, const QString& prefix,
                                   QStringView name)
{
    for (const QString& record : registry::readNumberedList(registry, market, prefix)) {
        RateRecord rate = RateRecord::parse(record);
        if (rate.name == name)
            return rate;
    }
    return std::nullopt;
}

bool isChangedStamp(QStringView text)
{
    return text.size() == 20 && text[4] == u'-' && text[10] == u'T' && text[19] == u'Z';
}

// A placed order is sealed under its basket name.
std::unexpected<Error> placedRefusal(const QString& name, const QString& market)
{
    return fail(QStringLiteral("The order of %1 in %2 has been placed and can no longer be changed; "
                               "shop on under another name.")
                    .arg(name, market),
                ErrorKind::Refused);
}

// Writes the time of this change into the basket's section, making the section when there is none.
Status stamp(ProfileDocument& orders, const QString& name)
{
    return orders.setValue(name, orderlayout::kChangedKey, changedStamp(QDateTime::currentDateTimeUtc()));
}

// When a basket of an order file may next become idle, as the last look at the file's document found:
// until then a write looks at none of its baskets. The document's own changes stamp baskets with the
// present time, place them or remove them, which never brings that time forward; a document read
// afresh (changed by someone else) is looked at again.
class IdleWatch final
{
public:
    bool mayHoldIdle(const QString& path, quint64 origin, int days, const QDateTime& now) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        return found == m_files.constEnd() || found->origin != origin || found->days != days
            || (found->until.isValid() && found->until <= now);
    }

    // until: when the earliest basket that stayed becomes idle; invalid for never.
    void looked(const QString& path, quint64 origin, int days, const QDateTime& until)
    {
        std::lock_guard lock(m_mutex);
        m_files.insert(path, {origin, days, until});
    }

private:
    struct Look
    {
        quint64 origin = 0;
        int days = 0;
        QDateTime until;
    };
    mutable std::mutex m_mutex;
    QHash<QString, Look> m_files;
};

IdleWatch& idleWatch()
{
    static IdleWatch watch;
    return watch;
}

bool hasPayment(const platform::ProfileData& orders, QStringView name)
{
    const platform::ProfileSection* section = orders.section(name);
    return section != nullptr && section->find(orderlayout::kPayTypeKey) >= 0;
}

} // namespace

QString changedStamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

Baskets::Baskets(const StoreFiles& files, const platform::CreationContext& context, platform::SlidingLimit& newBaskets)
    : m_files(files)
    , m_context(context)
    , m_newBaskets(newBaskets)
{
}

bool Baskets::isPlaced(const platform::ProfileData& orders, QStringView name)
{
    const platform::ProfileSection* section = orders.section(name);
    return section != nullptr && section->find(orderlayout::kAddressKey) >= 0;
}

QString Baskets::writeProblem(const QString& name, const QString& market) const
{
    if (const QString problem = marketProblem(market); !problem.isEmpty())
        return problem + kNothingWritten;
    if (!StoreFiles::isListed(*m_files.registry(), market))
        return QStringLiteral("There is no market “%1”.").arg(market) + kNothingWritten;
    if (const QString problem = basketNameProblem(name); !problem.isEmpty())
        return problem + kNothingWritten;
    return {};
}

Status Baskets::list(StoreFiles::Shop& shop, const QString& name, const QString& market) const
{
    // The basket names are the market's name followed by a number. The registry is held, so the
    // version read is the one that stays until this change is written.
    const QString& prefix = market;
    if (StoreFiles::holdsName(registry::readNumberedList(*m_files.registry(), market, prefix), name))
        return {};
    auto registry = shop.registry.document();
    if (!registry)
        return std::unexpected(registry.error());
    QStringList names = (*registry)->numberedList(market, prefix);
    if (StoreFiles::holdsName(names, name))
        return {};
    auto orders = shop.orders.document();
    if (!orders)
        return std::unexpected(orders.error());
    const platform::ProfileData& held = (*orders)->data();
    // An order placed under a new name takes no room among the open baskets.
    if (isPlaced(held, name)) {
        names.append(name);
        return (*registry)->setNumberedList(market, prefix, names);
    }
    if (m_context.role == platform::Role::Shopper && !m_newBaskets.allow(m_context.clientAddress))
        return fail(QStringLiteral("Too many new baskets were opened from %1 in the last minute; no basket was made "
                                   "for %2. Try again in a minute.")
                        .arg(m_context.clientAddress, name),
                    ErrorKind::LimitReached);
    const auto open
        = std::count_if(names.begin(), names.end(), [&held](const QString& listed) { return !isPlaced(held, listed); });
    if (open >= m_files.services().settings().maxOpenBaskets) {
        // Placed orders are never let go of, nor a basket a shopper has put something into.
        const auto idle = std::find_if(names.begin(), names.end(), [&held](const QString& listed) {
            return !isPlaced(held, listed) && registry::readNumberedList(held, listed).isEmpty();
        });
        if (idle == names.end())
            return fail(QStringLiteral("%1 holds as many open baskets as it can; no basket was made for %2. "
                                       "Try again later.")
                            .arg(market, name),
                        ErrorKind::LimitReached);
        (*orders)->removeSection(*idle);
        names.erase(idle);
    }
    names.append(name);
    return (*registry)->setNumberedList(market, prefix, names);
}

Status Baskets::changeShop(const QString& name, const QString& market, StoreFiles::FirstWritten written,
                           const std::function<Status(StoreFiles::Shop&)>& change) const
{
    return m_files.changeShop(market, written, [&](StoreFiles::Shop& shop) -> Status {
        if (auto removed = removeIdle(shop, name, market); !removed)
            return removed;
        return change(shop);
    });
}

Status Baskets::removeIdle(StoreFiles::Shop& shop, const QString& touched, const QString& market) const
{
    const int days = m_files.services().settings().idleBasketDays;
    if (days <= 0)
        return {};
    auto orders = shop.orders.document();
    if (!orders)
        return std::unexpected(orders.error());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!idleWatch().mayHoldIdle(shop.orders.path(), (*orders)->origin(), days, now))
        return {};
    const platform::ProfileData& held = (*orders)->data();
    const QString oldest = changedStamp(now.addDays(-days));
    QStringList idle;
    QString earliest; // of the baskets that stay
    for (const platform::ProfileSection& section : held.sections()) {
        if (!section.hasHeader())
            continue;
        // A time in another form (written by hand) is no time: that basket stays.
        const QString changed = held.value(section.name(), orderlayout::kChangedKey);
        if (!isChangedStamp(changed) || isPlaced(held, section.name()))
            continue;
        if (changed < oldest && !platform::sameProfileName(section.name(), touched)) {
            if (!StoreFiles::holdsName(idle, section.name()))
                idle.append(section.name().toString());
        } else if (earliest.isEmpty() || changed < earliest) {
            earliest = changed;
        }
    }
    idleWatch().looked(shop.orders.path(), (*orders)->origin(), days,
                       earliest.isEmpty() ? QDateTime() : QDateTime::fromString(earliest, Qt::ISODate).addDays(days));
    if (idle.isEmpty())
        return {};
    for (const QString& name : idle)
        (*orders)->removeSection(name);
    const QString& prefix = market;
    auto registry = shop.registry.document();
    if (!registry)
        return std::unexpected(registry.error());
    QStringList names = (*registry)->numberedList(market, prefix);
    if (names.removeIf([&idle](const QString& listed) { return StoreFiles::holdsName(idle, listed); }) == 0)
        return {};
    return (*registry)->setNumberedList(market, prefix, names);
}

Status Baskets::changeOrder(const QString& name, const QString& market, bool lists,
                            const std::function<Status(ProfileDocument& orders)>& change) const
{
    return changeShop(name, market, StoreFiles::FirstWritten::Registry, [&](StoreFiles::Shop& shop) -> Status {
        auto orders = shop.orders.document();
        if (!orders)
            return std::unexpected(orders.error());
        if (isPlaced((*orders)->data(), name))
            return placedRefusal(name, market);
        if (auto changed = change(**orders); !changed)
            return changed;
        if ((*orders)->hasSection(name)) {
            if (auto stamped = stamp(**orders, name); !stamped)
                return stamped;
        }
        return lists ? list(shop, name, market) : Status();
    });
}

Answer Baskets::open(const QString& name, const QString& market) const
{
    if (const QString problem = writeProblem(name, market); !problem.isEmpty())
        return problem;
    // The basket's section holds its time from the start, so that a basket opened and never used goes too.
    const Status listed
        = changeShop(name, market, StoreFiles::FirstWritten::Registry, [&](StoreFiles::Shop& shop) -> Status {
              auto orders = shop.orders.document();
              if (!orders)
                  return std::unexpected(orders.error());
              if (!isPlaced((*orders)->data(), name)) {
                  if (auto stamped = stamp(**orders, name); !stamped)
                      return stamped;
              }
              return list(shop, name, market);
          });
    if (!listed)
        return listed.error();
    return Answer::done(QStringLiteral("%1 has a basket in %2.").arg(name, market));
}

Answer Baskets::add(const QString& name, const QString& item, const QString& quantity, const QString& market) const
{
    if (const QString problem = writeProblem(name, market); !problem.isEmpty())
        return problem;
    const auto count = parseQuantity(quantity);
    if (!count)
        return QStringLiteral("The quantity “%1” is not a positive whole number; nothing was added.").arg(quantity);
    if (*count > kMaxQuantity)
        return beyondTheLimitOfALine();
    const auto record = findItem(*m_files.registry(), market, item);
    if (!record)
        return QStringLiteral("%1 sells no item “%2”; nothing was added.").arg(market, item);
    const qsizetype maxLines = m_files.services().settings().maxBasketLines;
    qint64 now = 0;
    const Status added = changeOrder(name, market, true, [&](ProfileDocument& orders) -> Status {
        QStringList lines = orders.numberedList(name);
        for (QString& text : lines) {
            BasketLine line = BasketLine::parse(text);
            if (platform::sameProfileName(line.item, record->name)) {
                if (line.quantity + *count > kMaxQuantity)
                    return fail(beyondTheLimitOfALine(), ErrorKind::Refused);
                line.quantity += *count;
                now = line.quantity;
                text = line.text();
                return orders.setNumberedList(name, QString(), lines);
            }
        }
        if (lines.size() >= maxLines)
            return fail(QStringLiteral("A basket holds at most %1 different items; nothing was added.").arg(maxLines),
                        ErrorKind::LimitReached);
        now = *count;
        lines.append(BasketLine {record->name, *count, record->price}.text());
        return orders.setNumberedList(name, QString(), lines);
    });
    if (!added)
        return added.error();
    return Answer::done(
        QStringLiteral("The basket of %1 in %2 holds %3 %4.").arg(name, market).arg(now).arg(record->name));
}

Answer Baskets::take(const QString& name, const QString& item, const QString& market) const
{
    if (const QString problem = writeProblem(name, market); !problem.isEmpty())
        return problem;
    bool found = false;
    // Taking away lists no name: a basket with lines to lose is listed already.
    const Status taken = changeOrder(name, market, false, [&](ProfileDocument& orders) -> Status {
        QStringList lines = orders.numberedList(name);
        found = lines.removeIf([&item](const QString& text) {
            return platform::sameProfileName(BasketLine::parse(text).item, item);
        }) > 0;
        return found ? orders.setNumberedList(name, QString(), lines) : Status();
    });
    if (!taken)
        return taken.error();
    if (!found)
        return QStringLiteral("The basket of %1 in %2 holds no %3.").arg(name, market, item);
    return Answer::done(QStringLiteral("%1 was taken out of the basket of %2 in %3.").arg(item, name, market));
}

Answer Baskets::drop(const QString& name, const QString& market) const
{
    if (const QString problem = writeProblem(name, market); !problem.isEmpty())
        return problem;
    const QString& prefix = market;
    bool existed = false;
    const Status dropped
        = changeShop(name, market, StoreFiles::FirstWritten::Orders, [&](StoreFiles::Shop& shop) -> Status {
              auto orders = shop.orders.document();
              if (!orders)
                  return std::unexpected(orders.error());
              if (isPlaced((*orders)->data(), name)) {
                  if (m_context.role != platform::Role::Merchant)
                      return placedRefusal(name, market);
                  // Kept while the lock is held, so the copy is of exactly the order that goes.
                  if (auto kept = keepRemovedOrder(m_files.services(), market, name, **orders); !kept)
                      return fail(kept.error().message
                                      + QStringLiteral(" The order of %1 in %2 was not removed.").arg(name, market),
                                  kept.error().kind);
              }
              const bool listed
                  = StoreFiles::holdsName(registry::readNumberedList(*m_files.registry(), market, prefix), name);
              existed = listed || (*orders)->hasSection(name);
              (*orders)->removeSection(name);
              if (!listed)
                  return {};
              auto registry = shop.registry.document();
              if (!registry)
                  return std::unexpected(registry.error());
              QStringList names = (*registry)->numberedList(market, prefix);
              names.removeIf([&name](const QString& listed) { return platform::sameProfileName(listed, name); });
              return (*registry)->setNumberedList(market, prefix, names);
          });
    if (!dropped)
        return dropped.error();
    if (!existed)
        return QStringLiteral("There is no basket of %1 in %2; nothing was removed.").arg(name, market);
    return Answer::done(QStringLiteral("The basket of %1 in %2 was removed.").arg(name, market));
}

Answer Baskets::record(const QString& name, const QString& market, const Values& values, const QString& done,
                       const std::function<Status(const ProfileDocument& orders)>& check) const
{
    if (const QString problem = writeProblem(name, market); !problem.isEmpty())
        return problem;
    const auto put = [&](ProfileDocument& orders) -> Status {
        for (const auto& [key, value] : values) {
            if (auto written = orders.setValue(name, key, value); !written)
                return written;
        }
        return {};
    };
    // A value the order file refuses is refused as such, before anything is locked or written.
    ProfileDocument trial(m_files.services().codePage());
    if (auto refused = put(trial); !refused)
        return refused.error().message;
    const Status recorded = changeOrder(name, market, true, [&](ProfileDocument& orders) -> Status {
        if (check) {
            if (auto checked = check(orders); !checked)
                return checked;
        }
        return put(orders);
    });
    return recorded ? Answer::done(done) : Answer(recorded.error());
}

Answer Baskets::recordPayment(const QString& name, const Payment& payment, const QString& market)
{
    // Whatever this billing answers is what the ordering after it goes by.
    m_billed = Billed {name, market, true, {}};
    // The choices arrive as the names the tax and shipping rows post; the order keeps what they
    // stand for, so a later change of the rates does not change a placed order. No choice is the
    // first rate, the row the form shows chosen: a choice left out never makes an order free.
    const auto registry = m_files.registry();
    QStringList firstTaken;
    const auto choose
        = [&](const QString& prefix, const QString& chosen, QStringView what) -> std::optional<RateRecord> {
        if (!chosen.isEmpty())
            return findRate(*registry, market, prefix, chosen);
        const QStringList rates = registry::readNumberedList(*registry, market, prefix);
        if (rates.isEmpty())
            return RateRecord {};
        RateRecord first = RateRecord::parse(rates.front());
        firstTaken << QStringLiteral("the %1 %2").arg(what, first.name);
        return first;
    };
    const std::optional<RateRecord> shipping = choose(layout::kShippingPrefix, payment.shipping, u"shipping rate");
    if (!shipping)
        return QStringLiteral("%1 has no shipping rate “%2”; the payment was not recorded.")
            .arg(market, payment.shipping);
    const std::optional<RateRecord> tax = choose(layout::kTaxPrefix, payment.tax, u"tax");
    if (!tax)
        return QStringLiteral("%1 has no tax “%2”; the payment was not recorded.").arg(market, payment.tax);
    QString done = QStringLiteral("The payment of %1 in %2 was recorded.").arg(name, market);
    if (!firstTaken.isEmpty()) {
        done = QStringLiteral("The payment of %1 in %2 was recorded, with %3, since none was chosen.")
                   .arg(name, market, firstTaken.join(u" and "));
    }
    const Values values {
        {orderlayout::kPayTypeKey, payment.paytype},
        {orderlayout::kCardNumberKey, payment.ccnumber},
        {orderlayout::kExpiresKey, payment.expires},
        {orderlayout::kPaymentKey, payment.payment},
        {orderlayout::kShipTypeKey, shipping->name},
        {orderlayout::kShippingKey, shipping->amount.isEmpty() ? QStringLiteral("0") : shipping->amount},
        {orderlayout::kTaxKey, tax->amount.isEmpty() ? QStringLiteral("0") : tax->amount}};
    Answer answer = record(name, market, values, done);
    if (!answer.refused)
        m_billed = Billed {name, market, false, values};
    return answer;
}

Answer Baskets::recordAddress(const QString& name, const Address& address, const QString& market)
{
    Values values {{orderlayout::kAddressKey, address.address},
                   {orderlayout::kTownKey, address.town},
                   {orderlayout::kStateKey, address.state},
                   {orderlayout::kZipKey, address.zip},
                   {orderlayout::kCountryKey, address.country},
                   {orderlayout::kEmailKey, address.email},
                   {orderlayout::kPhoneKey, address.phone},
                   {orderlayout::kPlacedKey, changedStamp(QDateTime::currentDateTimeUtc())}};
    const QString done = QStringLiteral("The order of %1 in %2 was recorded.").arg(name, market);
    const bool billedHere = m_billed && platform::sameProfileName(m_billed->name, name)
        && platform::sameProfileName(m_billed->market, market);
    if (!billedHere) {
        // A payment recorded earlier, by another caller: the order file must hold it when the address goes in.
        return record(name, market, values, done, [&](const ProfileDocument& orders) -> Status {
            if (!hasPayment(orders.data(), name))
                return fail(
                    QStringLiteral("No payment of %1 in %2 is recorded; no order was placed.").arg(name, market),
                    ErrorKind::Refused);
            return {};
        });
    }
    if (m_billed->refused)
        return QStringLiteral("The payment of %1 in %2 was not recorded; no order was placed.").arg(name, market);
    values.append(m_billed->values);
    return record(name, market, values, done);
}

Result<platform::ProfileReader::Snapshot> Baskets::orderFile(const QString& market) const
{
    if (const QString problem = marketProblem(market); !problem.isEmpty())
        return fail(problem);
    const auto registry = m_files.loadRegistry();
    if (!registry)
        return std::unexpected(registry.error());
    if (!StoreFiles::isListed(**registry, market))
        return std::make_shared<const platform::ProfileData>();
    return m_files.loadOrders(market);
}

QList<BasketLine> Baskets::lines(const platform::ProfileData& orders, const QString& name)
{
    QList<BasketLine> lines;
    for (const QString& text : registry::readNumberedList(orders, name))
        lines.append(BasketLine::parse(text));
    return lines;
}

double Baskets::subtotal(const QList<BasketLine>& lines)
{
    // The sum of the line totals as listtot shows them, so the lines always add up to the total;
    // rounding the sum of unrounded lines can differ from it by a cent or more.
    double sum = 0;
    for (const BasketLine& line : lines)
        sum += registry::money::roundToCents(line.total());
    return registry::money::roundToCents(sum);
}

} // namespace kiv::store
