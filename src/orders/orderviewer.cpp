#include "orderviewer.h"

#include "ordernumbers.h"
#include "ordertotal.h"
#include "registry/marketregistry.h"
#include "registry/money.h"
#include "storeclient/storeclient.h"

namespace kiv::orders {

namespace {

// A line operation's answer, or the empty cell when it failed: a copy of the row above would put
// another item's figures beside this one.
QString cellOf(const Result<QString>& answer)
{
    return answer ? *answer : QString();
}

// The record of a named basket: an empty name names no order.
Result<OrderRecord> namedRecord(const platform::ProfileReader& reader, const QString& market, const QString& basket)
{
    if (basket.isEmpty())
        return fail(QStringLiteral("An empty basket name names no order."), ErrorKind::WrongUse);
    return readOrderRecord(reader, market, basket);
}

} // namespace

OrderViewer::OrderViewer(const platform::ProfileReader& reader, const platform::ObjectFactory& objects,
                         const QLocale& locale)
    : m_reader(reader)
    , m_objects(objects)
    , m_locale(locale)
{
}

QStringList OrderViewer::basketNames(const QString& market) const
{
    return registry::MarketRegistry(m_reader).basketNames(market);
}

Result<OrderView> OrderViewer::fullView(const QString& market, const QString& basket) const
{
    auto read = namedRecord(m_reader, market, basket);
    if (!read)
        return std::unexpected(read.error());
    OrderRecord& record = *read;
    OrderView view;
    view.boxes = std::move(record.boxes);
    view.rows.resize(record.itemLines.size());

    auto store = storeclient::StoreClient::create(m_objects);
    if (!store)
        return view;

    if (const auto subtotal = store->TOTALER(basket, market))
        view.subtotal = formatOrderNumber(*subtotal, m_locale);
    if (const auto total = orderTotal(*store, basket, market, view.boxes.shipping, m_locale))
        view.total = formatOrderNumber(*total, m_locale);
    // The rate is read by the rule the store component reads it with, so the tax shown is the one
    // that listtax put into the total; a rate the component takes for no rate shows no tax.
    if (const auto rate = registry::money::readAmount(record.tax)) {
        // TOTALER is asked again rather than reused: the page asks it once for the subtotal and once
        // for the tax, so a component that counts or logs its calls sees both.
        if (const auto subtotal = store->TOTALER(basket, market))
            view.tax = formatOrderNumber(*rate * *subtotal, m_locale);
    }

    for (qsizetype k = 0; k < qsizetype(view.rows.size()); ++k) {
        // The line number goes by reference; each call gets its own copy, so a component that
        // changed it could never make the loop skip or repeat a line.
        const int line = int(k + 1);
        OrderRow& row = view.rows[size_t(k)];
        int n = line;
        row.item = cellOf(store->ListItem(basket, n, market)).toUpper();
        n = line;
        row.quantity = cellOf(store->listquan(basket, n, market));
        n = line;
        row.unitPrice = cellOf(store->listpric(basket, n, market));
        n = line;
        row.lineTotal = cellOf(store->listtot(basket, n, market));
    }
    return view;
}

Result<TypedNameView> OrderViewer::typedNameView(const QString& market, const QString& basket) const
{
    auto read = namedRecord(m_reader, market, basket);
    if (!read)
        return std::unexpected(read.error());
    OrderRecord& record = *read;
    TypedNameView view;
    view.boxes = std::move(record.boxes);
    view.items.reserve(record.itemLines.size() + 1);
    view.items.append(kItemsHeader);
    view.items.append(record.itemLines);
    return view;
}

} // namespace kiv::orders
