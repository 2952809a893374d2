#pragma once

#include "orderrow.h"
#include "platform/automation.h"
#include "platform/profilereader.h"

#include <QLocale>
#include <QStringList>
#include <span>
#include <vector>

namespace kiv::orderbook {

// One market's rows as read at one moment: the list of basket names and the version of the order
// file they were read from, so a later read can tell whether anything of the market changed.
struct MarketOrders
{
    QString market;
    QStringList baskets;
    platform::ProfileReader::Snapshot file;
    platform::ProfileReader::Snapshot book; // MARKET.orderbook
    platform::ProfileReader::Snapshot archive; // MARKET.archive
    // In the order of the list of basket names, then the archived orders in the archive's order.
    std::vector<OrderRow> rows;
};

// What a read of one market needs besides the market's list of basket names.
struct MarketRead
{
    const platform::ProfileReader& reader;
    const platform::ObjectFactory& objects;
    const QLocale& locale;
};

// The name of market's order file in the Windows directory, or the empty text (no file) for a
// market name that cannot name a file there: nothing is ever read from a path such a name makes.
QString orderFileName(const QString& market);

// The rows of market's listed baskets, one each (a name listed twice gives one row), with the states the
// order book's file keeps, then one row for each archived order. A basket whose section of the order
// file is as it was when previous was read keeps its total as it was; when any other is read, the store
// component is asked once for the sums of the whole order file.
MarketOrders readMarketOrders(const MarketRead& read, const QString& market, QStringList baskets,
                              std::span<const OrderRow> previous = {});

// Appends to orders a row for each order its archive holds (state Archived), seen: the time to show
// for an order the order book's file gives no time of.
void appendArchivedRows(MarketOrders& orders, const QDateTime& seen);

} // namespace kiv::orderbook
