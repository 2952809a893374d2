#pragma once

#include "answer.h"
#include "platform/automation.h"
#include "storefiles.h"

#include <QString>
#include <functional>

namespace kiv::store {

// The order book's changes, the merchant's alone: the states of placed orders with their history and
// the invoice numbers (MARKET.orderbook), and the archive (MARKET.archive), which takes placed orders out
// of the live order file and the registry's list and gives them back. Both files are profile files
// beside the order file, written by the one writer under their locks; every order is known in them by
// its basket name and the time it was placed (orderbooklayout::orderSection).
//
// Locks are taken in one order everywhere: the registry, the order file, the archive, the order book.
// Archiving writes the archive first, then the order file, then the registry; a writer of the order file
// that finds one of its placed orders in the archive drops it (dropArchived), so an archive stopped at any
// point leaves each order in one file once the next write has run.
class OrderBookChanges final
{
public:
    OrderBookChanges(const StoreFiles& files, const platform::CreationContext& context);

    // state: new, paid, shipped or cancelled; note may be empty. Who is the desktop user.
    Answer setState(const QString& name, const QString& state, const QString& note, const QString& market) const;
    // The order's invoice number: the one given before, or the market's next, given now and never again;
    // 0 when the market holds no placed or archived order of that name.
    Result<qint64> invoiceNumber(const QString& name, const QString& market) const;
    // One placed order (name), or every order shipped before the day before (name empty).
    Answer archive(const QString& name, const QString& before, const QString& market) const;
    // The latest archived order of that basket name, back into the order file and the list.
    Answer restore(const QString& name, const QString& market) const;
    // Takes the order book file at path (another copy of this market's) into the market's: the larger
    // invoice counter; for each order the union of both histories, its state the latest one's, its invoice
    // number the one here, else the other's.
    Answer merge(const QString& path, const QString& market) const;
    // "name<TAB>sum with tax" for every basket section of the market's order file, one line each.
    Result<QString> sums(const QString& market) const;

    // Removes from orders (the held order file of market) each placed order that the market's archive
    // holds, and takes its name off the registry's list. Called by every change of the order file.
    static Status dropArchived(const StoreFiles& files, const QString& market, StoreFiles::Shop& shop);

    // For tests of a stopped archive: called after each of its writes (1: the archive, 2: the order file,
    // 3: the registry); when it answers true, the archive stops there as a killed writer would.
    using StepHook = std::function<bool(int step)>;
    static void setStepHook(StepHook hook);

private:
    QString problem(const QString& market) const;

    const StoreFiles& m_files;
    const platform::CreationContext& m_context;
};

// Who changes an order's state: the desktop user this program runs as.
QString desktopUser();

} // namespace kiv::store
