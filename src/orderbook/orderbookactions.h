#pragma once

#include "invoice.h"
#include "orderbookfile.h"
#include "orderrow.h"
#include "platform/automation.h"
#include "platform/profilereader.h"
#include "platform/result.h"
#include "storeclient/storeclient.h"

#include <QDate>
#include <QList>

namespace kiv::orderbook {

// What the merchant does with orders of the order book, for the window and the command line alike: each
// change is one store component operation (the component writes the order book's files, under their
// locks), each read goes to the files as they are now.
class OrderBookActions final
{
public:
    OrderBookActions(const platform::ProfileReader& reader, const platform::ObjectFactory& objects);

    // Gives a placed order a state (New, Paid, Shipped or Cancelled), with the note; who is the desktop user.
    Result<storeclient::Answer> changeState(const OrderIdentity& order, OrderState state, const QString& note) const;
    // Moves one placed order to its market's archive, or every order shipped before day.
    Result<storeclient::Answer> archive(const OrderIdentity& order) const;
    Result<storeclient::Answer> archiveShippedBefore(const QString& market, QDate day) const;
    // Moves the latest archived order of that basket name back.
    Result<storeclient::Answer> restore(const QString& market, const QString& basket) const;

    // The order's changes of state, oldest first; empty when it has none.
    QList<StateChange> history(const OrderIdentity& order) const;

    // The invoice of each order, in turn, each given its number (once: the same number every time after).
    // merchantName and merchantAddress come from the settings.
    Result<QList<Invoice>> invoices(std::span<const OrderIdentity> orders, const QString& merchantName,
                                    const QString& merchantAddress) const;

    // The placed order the market's order file holds under basket, else the latest archived one of that
    // name (with placed valid, the archived one placed then); its section is what the file holds (the
    // snapshot keeps it alive).
    struct FoundOrder
    {
        OrderIdentity identity;
        platform::ProfileReader::Snapshot file;
        const platform::ProfileSection* section = nullptr;
        bool archived = false;
    };
    std::optional<FoundOrder> find(const QString& market, const QString& basket, bool archivedOnly = false,
                                   const QDateTime& placed = {}) const;

private:
    Result<storeclient::StoreClient> store() const;

    const platform::ProfileReader& m_reader;
    const platform::ObjectFactory& m_objects;
};

} // namespace kiv::orderbook
