#pragma once

#include "platform/result.h"
#include "report.h"

#include <QString>
#include <functional>

// The file operations of the transfer actions, each recorded in a report as done or passed over.
// The result tells the caller whether the step was done, and why not.
namespace kiv::transfer {

Status copyStep(Report& report, const QString& source, const QString& destination);
Status deleteStep(Report& report, const QString& path);
// Renames files only: a folder that happens to carry the name is left where it is.
Status renameStep(Report& report, const QString& oldName, const QString& newName);
Status makeFolderStep(Report& report, const QString& path);

// A file or a link of that name exists (a dangling link counts: it would still block a rename).
bool isPresent(const QString& path);

struct FileCopy
{
    QString source;
    QString destination;
    // The order book's files of a market: one the source folder does not have is no failure.
    bool optional = false;
    // The order book file: taken into the destination's rather than copied over it (see copyMarketFiles).
    bool orderBook = false;
};

// The market registry, the order file of market and its order book files (MARKET.orderbook, MARKET.archive),
// from one folder into another. A market name
// that cannot name a file there (empty, "..", a path separator) passes the order file over, so no
// text in the market box can reach outside the two folders.
struct MarketFiles
{
    QList<FileCopy> files;
    QString orderFileProblem; // why the order file is not among them, if it is not
};
MarketFiles marketFiles(const QString& fromFolder, const QString& toFolder, const QString& market);

// Takes the order book file at source into the one at destination (which exists), under its lock.
using MergeOrderBook = std::function<Status(const QString& source, const QString& destination)>;

// Copies each file (owner-only), passing over those that fail, and the order file when it had to be; an
// optional file the source folder does not have is left out. With merge, an order book file is merged
// into one the destination has already, so neither's states nor invoice numbers are lost.
void copyMarketFiles(Report& report, const MarketFiles& files, const MergeOrderBook& merge = {});

} // namespace kiv::transfer
