#include "commands.h"
#include "orders/orderviewer.h"
#include "output.h"
#include "platform/profileline.h"
#include "refusals.h"
#include "registry/marketregistry.h"
#include "storecomponent/removedorders.h"

#include <QJsonArray>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

// A card number with every digit but the last four shown as "*", so a screen or a log that the
// output reaches does not hold the number.
QString maskedCard(const QString& number)
{
    QString masked = number;
    qsizetype keep = 4;
    for (qsizetype i = masked.size() - 1; i >= 0; --i) {
        if (!masked[i].isDigit())
            continue;
        if (keep > 0)
            --keep;
        else
            masked[i] = u'*';
    }
    return masked;
}

// The kept copies of the market's deleted orders: time, basket name and file, one per line.
int listRemoved(const QString& market, Format format, const platform::Services& services, CliIo& io)
{
    QList<QStringList> lines;
    QJsonArray removed;
    for (const store::RemovedOrder& kept : store::removedOrders(services, market)) {
        const QString time = kept.removed.toString(Qt::ISODate);
        lines.append({time, kept.basket, kept.path});
        removed.append(QJsonObject {{u"removed"_s, time}, {u"basket"_s, kept.basket}, {u"file"_s, kept.path}});
    }
    printData(io, format, lines, {{u"market"_s, market}, {u"removed"_s, removed}});
    return 0;
}

int runOrder(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const orders::OrderViewer viewer(services.reader(), services.objects());
    const QString& market = arguments.positional().front();
    const Format format = *formatOf(arguments);
    if (arguments.has(QStringLiteral("removed"))) {
        if (arguments.positional().size() > 1)
            return wrongUse(io, u"--removed lists a market's kept copies; it takes no basket name."_s);
        return listRemoved(market, format, services, io);
    }
    const auto registry = registryListing(services, market);
    if (!registry)
        return failed(io, registry.error());
    if (arguments.has(u"archived"_s)) {
        if (arguments.positional().size() < 2)
            return wrongUse(io, u"--archived shows one archived order: give its basket name."_s);
        return printArchivedOrder(market, arguments.positional().at(1), arguments, services, io);
    }
    const QStringList baskets = registry::MarketRegistry::basketNamesIn(**registry, market);
    if (arguments.positional().size() == 1) {
        QList<QStringList> lines;
        for (const QString& name : baskets)
            lines.append({name});
        printData(io, format, lines, {{u"market"_s, market}, {u"baskets"_s, QJsonArray::fromStringList(baskets)}});
        return 0;
    }
    const QString& basket = arguments.positional().at(1);
    const auto view = viewer.fullView(market, basket);
    if (!view)
        return failed(io, view.error());
    const bool listed = std::ranges::any_of(
        baskets, [&basket](const QString& name) { return platform::sameProfileName(name, basket); });
    if (!listed)
        return refuse(io, u"%1 has no basket “%2”; storevane order %1 lists them."_s.arg(market, basket));

    const orders::OrderBoxes& boxes = view->boxes;
    const QString card = arguments.has(u"reveal-card"_s) ? boxes.ccnumber : maskedCard(boxes.ccnumber);
    const std::pair<QString, const QString&> fields[] = {
        {u"address"_s, boxes.address},       {u"town"_s, boxes.town},
        {u"state"_s, boxes.state},           {u"zip"_s, boxes.zip},
        {u"country"_s, boxes.country},       {u"email"_s, boxes.email},
        {u"phone"_s, boxes.phone},           {u"ccnumber"_s, card},
        {u"expiration"_s, boxes.expiration}, {u"paymenttype"_s, boxes.paymentType},
        {u"shipping"_s, boxes.shipping},     {u"shiptype"_s, boxes.shipType},
    };
    QList<QStringList> lines;
    QJsonObject json {{u"market"_s, market}, {u"basket"_s, basket}};
    for (const auto& [key, value] : fields) {
        lines.append({key, value});
        json.insert(key, value);
    }
    QJsonArray rows;
    for (const orders::OrderRow& row : view->rows) {
        lines.append({u"line"_s, row.item, row.quantity, row.unitPrice, row.lineTotal});
        rows.append(QJsonObject {{u"item"_s, row.item},
                                 {u"quantity"_s, row.quantity},
                                 {u"unitprice"_s, row.unitPrice},
                                 {u"total"_s, row.lineTotal}});
    }
    json.insert(u"lines"_s, rows);
    const std::pair<QString, const QString&> sums[]
        = {{u"subtotal"_s, view->subtotal}, {u"tax"_s, view->tax}, {u"total"_s, view->total}};
    for (const auto& [key, value] : sums) {
        lines.append({key, value});
        json.insert(key, value);
    }
    printData(io, format, lines, json);
    return 0;
}

constexpr Option kOrderOptions[] = {
    kFormatOption,
    {u"reveal-card", {}, u"show the whole card number, not only its last four digits"},
    {u"removed", {}, u"list the kept copies of the market's deleted orders instead"},
    {u"archived", {}, u"show the latest archived order of that basket name"},
};

constexpr Argument kOrderArguments[] = {
    {u"MARKET", u"the market whose baskets are listed"},
    {u"BASKET", u"the shopper whose whole order is shown", Presence::Optional},
};

} // namespace

const Command kOrderCommand {
    .name = u"order",
    .summary = u"basket names; or the full order view of one",
    .options = kOrderOptions,
    .arguments = kOrderArguments,
    .example = u"storevane order Toys Alice --format json",
    .run = &runOrder,
};

} // namespace kiv::app
