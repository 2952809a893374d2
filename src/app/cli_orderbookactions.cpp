#include "commands.h"
#include "desktop/invoicesheet.h"
#include "orderbook/invoice.h"
#include "orderbook/orderbookactions.h"
#include "output.h"
#include "platform/services.h"
#include "refusals.h"

#include <QJsonArray>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

// A change's answer: the line on standard output, or the refusal on standard error.
int told(const Result<storeclient::Answer>& answer, CliIo& io)
{
    if (!answer)
        return failed(io, answer.error());
    if (answer->refused)
        return refuse(io, answer->text);
    io.out << answer->text << u'\n';
    return 0;
}

orderbook::OrderBookActions actionsOf(platform::Services& services)
{
    return orderbook::OrderBookActions(services.reader(), services.objects());
}

int runOrderState(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QStringList& words = arguments.positional();
    const QString& market = words[0];
    const auto state = orderbook::stateNamed(words[2]);
    const bool given = state && *state != orderbook::OrderState::Open && *state != orderbook::OrderState::Placed
        && *state != orderbook::OrderState::Archived;
    if (!given)
        return wrongUse(
            io,
            u"The state is one of new, paid, shipped, cancelled, not “%1”; storevane archive archives."_s.arg(
                words[2]));
    if (!isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);
    const auto actions = actionsOf(services);
    const auto order = actions.find(market, words[1]);
    if (!order || order->archived)
        return refuse(io, u"%1 holds no placed order of %2."_s.arg(market, words[1]));
    return told(actions.changeState(order->identity, *state, arguments.value(u"note"_s)), io);
}

int runArchive(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QStringList& words = arguments.positional();
    const QString& market = words[0];
    const bool byDay = arguments.has(u"shipped-before"_s);
    if (byDay == (words.size() > 1))
        return wrongUse(io, u"Archive either the orders named or those shipped before a day (--shipped-before)."_s);
    QDate day;
    if (byDay) {
        day = QDate::fromString(arguments.value(u"shipped-before"_s), Qt::ISODate);
        if (!day.isValid())
            return wrongUse(io,
                            u"--shipped-before takes a day written YYYY-MM-DD, not “%1”."_s.arg(
                                arguments.value(u"shipped-before"_s)));
    }
    if (!isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);
    const auto actions = actionsOf(services);
    if (byDay)
        return told(actions.archiveShippedBefore(market, day), io);
    int status = 0;
    for (const QString& basket : words.mid(1)) {
        const int one = told(actions.archive(orderbook::OrderIdentity {market, basket, {}}), io);
        status = std::max(status, one);
    }
    return status;
}

int runRestore(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QString& market = arguments.positional()[0];
    if (!isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);
    return told(actionsOf(services).restore(market, arguments.positional()[1]), io);
}

int runInvoice(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QStringList& words = arguments.positional();
    const QString& market = words[0];
    if (!isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);
    QList<orderbook::OrderIdentity> orders;
    for (const QString& basket : words.mid(1))
        orders.append(orderbook::OrderIdentity {market, basket, {}});
    const platform::Settings& settings = services.settings();
    const auto invoices = actionsOf(services).invoices(orders, settings.merchantName, settings.merchantAddress);
    if (!invoices)
        return failed(io, invoices.error());
    const QList<desktop::InvoiceSheet> sheets = desktop::sheetsOf(*invoices);
    QString where;
    if (arguments.has(u"pdf"_s)) {
        where = arguments.value(u"pdf"_s);
        if (auto written = desktop::writeInvoicesPdf(sheets, where); !written)
            return failed(io, written.error());
    } else {
        const auto printed = desktop::printInvoices(sheets, settings.effectivePrintFolder());
        if (!printed)
            return failed(io, printed.error());
        where = printed->printerName.isEmpty() ? printed->pdfPath : printed->printerName;
    }
    for (const orderbook::Invoice& invoice : *invoices)
        io.out << u"%1\t%2\t%3\n"_s.arg(invoice.identity.basket).arg(invoice.number).arg(where);
    return 0;
}

constexpr Option kNoteOptions[] = {{u"note", u"TEXT", u"a note kept with the change in the order's history"}};
constexpr Argument kOrderStateArguments[] = {
    {u"MARKET", u"the order's market"},
    {u"NAME", u"the order's basket name"},
    {u"STATE", u"new, paid, shipped or cancelled"},
};

constexpr Option kArchiveOptions[]
    = {{u"shipped-before", u"DATE", u"every order whose state became shipped before this day (YYYY-MM-DD)"}};
constexpr Argument kArchiveArguments[] = {
    {u"MARKET", u"the orders' market"},
    {u"NAME", u"a placed order's basket name", Presence::Repeated},
};

constexpr Argument kRestoreArguments[] = {
    {u"MARKET", u"the order's market"},
    {u"NAME", u"the archived order's basket name (the latest archived order of that name)"},
};

constexpr Option kInvoiceOptions[]
    = {{u"pdf", u"FILE", u"write the invoices into this PDF file (else they go to the default printer)"}};
constexpr Argument kInvoiceArguments[] = {
    {u"MARKET", u"the orders' market"},
    {u"NAME", u"a placed or archived order's basket name, one invoice each", Presence::Repeated},
};

} // namespace

int printArchivedOrder(const QString& market, const QString& basket, const CliArguments& arguments,
                       platform::Services& services, CliIo& io)
{
    const auto actions = actionsOf(services);
    const auto order = actions.find(market, basket, true);
    if (!order)
        return refuse(io, u"The archive of %1 holds no order of %2."_s.arg(market, basket));
    const auto book = services.reader().snapshot(orderbook::orderBookFileName(market));
    const auto kept = orderbook::keptState(*book, order->identity);
    const orderbook::Invoice invoice
        = orderbook::invoiceOf(*order->section, order->identity, kept ? kept->invoice : 0, QString(), QString());
    QList<QStringList> lines;
    QJsonObject json {{u"market"_s, market}, {u"basket"_s, order->identity.basket}};
    const auto field = [&](const QString& key, const QString& value) {
        lines.append({key, value});
        json.insert(key, value);
    };
    field(u"placed"_s, orderbook::placedText(order->identity.placed));
    field(u"state"_s, u"archived"_s);
    field(u"invoice"_s, invoice.number > 0 ? QString::number(invoice.number) : QString());
    field(u"address"_s, invoice.shopperAddress.join(u", "));
    field(u"ccnumber"_s, invoice.card.isEmpty() ? QString() : u"****"_s + invoice.card);
    field(u"paymenttype"_s, invoice.paymentType);
    field(u"shipping"_s, invoice.shipping);
    field(u"shiptype"_s, invoice.shipType);
    QJsonArray rows;
    for (const orderbook::InvoiceLine& line : invoice.lines) {
        lines.append({u"line"_s, line.item, QString::number(line.quantity), line.unitPrice, line.lineTotal});
        rows.append(QJsonObject {{u"item"_s, line.item},
                                 {u"quantity"_s, QString::number(line.quantity)},
                                 {u"unitprice"_s, line.unitPrice},
                                 {u"total"_s, line.lineTotal}});
    }
    json.insert(u"lines"_s, rows);
    field(u"subtotal"_s, invoice.subtotal);
    field(u"tax"_s, invoice.tax);
    field(u"total"_s, invoice.total);
    printData(io, *formatOf(arguments), lines, json);
    return 0;
}

const Command kOrderStateCommand {
    .name = u"order-state",
    .summary = u"give a placed order its state, kept with who and when in its history",
    .options = kNoteOptions,
    .arguments = kOrderStateArguments,
    .example = u"storevane order-state Toys Toys3 shipped --note \"parcel 1234\"",
    .run = &runOrderState,
};

const Command kArchiveCommand {
    .name = u"archive",
    .summary = u"move placed orders out of the live order file into the market's archive",
    .options = kArchiveOptions,
    .arguments = kArchiveArguments,
    .example = u"storevane archive Toys --shipped-before 2026-01-01",
    .run = &runArchive,
};

const Command kRestoreCommand {
    .name = u"restore",
    .summary = u"move an archived order back into the live order file",
    .arguments = kRestoreArguments,
    .example = u"storevane restore Toys Toys3",
    .run = &runRestore,
};

const Command kInvoiceCommand {
    .name = u"invoice",
    .summary = u"the invoices of orders, numbered once per market, in one PDF or on the printer",
    .options = kInvoiceOptions,
    .arguments = kInvoiceArguments,
    .example = u"storevane invoice Toys Toys3 Toys7 --pdf invoices.pdf",
    .run = &runInvoice,
    .paints = true,
};

} // namespace kiv::app
