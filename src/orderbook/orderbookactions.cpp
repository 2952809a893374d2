#include "orderbookactions.h"

#include "marketorders.h"
#include "platform/profileline.h"
#include "registry/orderfilelayout.h"

namespace kiv::orderbook {

OrderBookActions::OrderBookActions(const platform::ProfileReader& reader, const platform::ObjectFactory& objects)
    : m_reader(reader)
    , m_objects(objects)
{
}

Result<storeclient::StoreClient> OrderBookActions::store() const
{
    return storeclient::StoreClient::create(m_objects);
}

Result<storeclient::Answer> OrderBookActions::changeState(const OrderIdentity& order, OrderState state,
                                                          const QString& note) const
{
    auto client = store();
    if (!client)
        return std::unexpected(client.error());
    return client->orderstate(order.basket, stateName(state).toString(), note, order.market);
}

Result<storeclient::Answer> OrderBookActions::archive(const OrderIdentity& order) const
{
    auto client = store();
    if (!client)
        return std::unexpected(client.error());
    return client->archive(order.basket, QString(), order.market);
}

Result<storeclient::Answer> OrderBookActions::archiveShippedBefore(const QString& market, QDate day) const
{
    auto client = store();
    if (!client)
        return std::unexpected(client.error());
    return client->archive(QString(), day.toString(Qt::ISODate), market);
}

Result<storeclient::Answer> OrderBookActions::restore(const QString& market, const QString& basket) const
{
    auto client = store();
    if (!client)
        return std::unexpected(client.error());
    return client->restore(basket, market);
}

QList<StateChange> OrderBookActions::history(const OrderIdentity& order) const
{
    const auto book = m_reader.snapshot(orderBookFileName(order.market));
    const auto kept = keptState(*book, order);
    return kept ? kept->history : QList<StateChange>();
}

std::optional<OrderBookActions::FoundOrder> OrderBookActions::find(const QString& market, const QString& basket,
                                                                   bool archivedOnly, const QDateTime& placedAt) const
{
    if (orderFileName(market).isEmpty())
        return std::nullopt;
    if (!archivedOnly) {
        auto live = m_reader.snapshot(orderFileName(market));
        if (const platform::ProfileSection* section = live->section(basket);
            section && section->find(registry::orderlayout::kAddressKey) >= 0) {
            FoundOrder found {{market, section->name().toString(), placedOf(*section)}, live, section, false};
            return found;
        }
    }
    auto archive = m_reader.snapshot(archiveFileName(market));
    std::optional<FoundOrder> latest;
    for (const platform::ProfileSection& section : archive->sections()) {
        const QStringView name = section.name();
        const qsizetype at = name.lastIndexOf(u'@');
        if (!section.hasHeader() || at < 0 || !platform::sameProfileName(name.first(at), basket))
            continue;
        const QDateTime placed = placedOf(section);
        // A name archived more than once: the order placed at that time, else the latest.
        if (placedAt.isValid() && placed != placedAt)
            continue;
        if (!latest || placed > latest->identity.placed)
            latest = FoundOrder {{market, name.first(at).toString(), placed}, archive, &section, true};
    }
    return latest;
}

Result<QList<Invoice>> OrderBookActions::invoices(std::span<const OrderIdentity> orders, const QString& merchantName,
                                                  const QString& merchantAddress) const
{
    auto client = store();
    if (!client)
        return std::unexpected(client.error());
    QList<Invoice> made;
    for (const OrderIdentity& order : orders) {
        auto found = find(order.market, order.basket);
        if (!found)
            return fail(QStringLiteral("%1 holds no placed order of %2.").arg(order.market, order.basket),
                        ErrorKind::NotFound);
        const auto number = client->invoicenumber(found->identity.basket, order.market);
        if (!number)
            return std::unexpected(number.error());
        if (*number <= 0)
            return fail(QStringLiteral("%1 holds no placed order of %2.").arg(order.market, order.basket),
                        ErrorKind::NotFound);
        made.append(invoiceOf(*found->section, found->identity, *number, merchantName, merchantAddress));
    }
    return made;
}

} // namespace kiv::orderbook
