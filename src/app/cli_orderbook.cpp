#include "commands.h"
#include "orderbook/orderbook.h"
#include "orderbook/ordercolumns.h"
#include "orderbook/orderexport.h"
#include "orderbook/orderfilter.h"
#include "output.h"
#include "platform/services.h"
#include "refusals.h"

#include <QBuffer>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

// A day given on the command line, or an error that says how one is written.
Result<QDate> dayOf(const CliArguments& arguments, const QString& option)
{
    if (!arguments.has(option))
        return QDate();
    const QString word = arguments.value(option);
    const QDate day = QDate::fromString(word, Qt::ISODate);
    if (!day.isValid())
        return fail(u"--%1 takes a day written YYYY-MM-DD, not “%2”."_s.arg(option, word), ErrorKind::WrongUse);
    return day;
}

Result<orderbook::OrderFilter> filterOf(const CliArguments& arguments)
{
    orderbook::OrderFilter filter;
    if (arguments.has(u"market"_s))
        filter.markets = {arguments.value(u"market"_s)};
    if (arguments.has(u"state"_s)) {
        const QString word = arguments.value(u"state"_s);
        filter.state = orderbook::stateNamed(word);
        if (!filter.state)
            return fail(u"The state is one of %1, not “%2”."_s.arg(orderbook::stateNames(), word), ErrorKind::WrongUse);
    }
    filter.text = arguments.value(u"search"_s);
    auto since = dayOf(arguments, u"since"_s);
    if (!since)
        return std::unexpected(since.error());
    auto until = dayOf(arguments, u"until"_s);
    if (!until)
        return std::unexpected(until.error());
    if (since->isValid() && until->isValid() && *until < *since)
        return fail(
            u"--until %1 comes before --since %2."_s.arg(until->toString(Qt::ISODate), since->toString(Qt::ISODate)),
            ErrorKind::WrongUse);
    filter.since = *since;
    filter.until = *until;
    return filter;
}

int runOrders(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const auto filter = filterOf(arguments);
    if (!filter)
        return failed(io, filter.error());
    const QString market = arguments.value(u"market"_s);
    if (arguments.has(u"market"_s) && !isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);

    orderbook::OrderBook book(services.reader(), services.objects());
    book.refresh();
    const std::vector<qsizetype> shown = orderbook::filterRows(book.rows(), *filter);

    const QString format = arguments.value(u"format"_s, u"tsv"_s);
    if (format == u"tsv") {
        TabLines lines(io.out);
        for (const qsizetype at : shown) {
            for (const orderbook::OrderColumnName& column : orderbook::kOrderColumns)
                lines.field(orderbook::cellText(book.rows()[size_t(at)], column.value));
            lines.endLine();
        }
        return 0;
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    const Status written = format == u"csv" ? orderbook::writeCsv(bytes, book.rows(), shown)
                                            : orderbook::writeJson(bytes, book.rows(), shown);
    if (!written)
        return failed(io, written.error());
    io.out << QString::fromUtf8(bytes.data());
    return 0;
}

constexpr Option kOrdersOptions[] = {
    {u"market", u"M", u"only the orders of this market"},
    {u"state", u"S",
     u"only orders in this state: open (a basket still being filled), placed (no state given yet), new, paid, "
     u"shipped, cancelled or archived"},
    {u"since", u"DATE", u"only orders of this day (YYYY-MM-DD) or later"},
    {u"until", u"DATE", u"only orders of this day or earlier"},
    {u"search", u"TEXT", u"only orders whose basket name, e-mail or town holds TEXT (without case)"},
    {u"format", u"tsv|json|csv", u"tsv: tab-separated lines (default); json; csv with a header row"},
};

QString ordersDetails()
{
    QStringList names;
    for (const orderbook::OrderColumnName& column : orderbook::kOrderColumns)
        names.append(column.word.toString());
    return wrapped(u"One line per basket of every market the registry lists, with the columns "_s + names.join(u", ")
                       + u". A total is the order's sum with tax and shipping as the store component gives it, "
                         u"empty where there is none; times are UTC. An order's date is when it last changed."_s,
                   0)
        + u'\n';
}

} // namespace

const Command kOrdersCommand {
    .name = u"orders",
    .summary = u"every order of every market, one line each, filtered",
    .options = kOrdersOptions,
    .example = u"storevane orders --market Toys --state placed --since 2024-05-01 --format csv",
    .run = &runOrders,
    .details = &ordersDetails,
};

} // namespace kiv::app
