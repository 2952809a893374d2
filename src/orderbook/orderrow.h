#pragma once

#include "orderstate.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace kiv::orderbook {

// What an order is known by. A basket name comes free again once its order is deleted or archived,
// so the name alone never tells two orders apart: the time the order was placed does. That time is
// null until the order file records it; states, history and invoice numbers are kept by identity.
struct OrderIdentity
{
    QString market; // as the registry lists it
    QString basket; // as the market's list of basket names holds it
    QDateTime placed; // UTC

    // Names match without case, as profile files match them.
    bool operator==(const OrderIdentity& other) const;
};

// One basket of one market, one row of the order book.
struct OrderRow
{
    OrderIdentity identity;
    OrderState state = OrderState::Open;
    qsizetype lines = 0; // item lines of the order file
    std::optional<double> total; // as the Merchant Viewing page shows it; none where it shows none
    QString town;
    QString email;
    qint64 invoice = 0; // its invoice number, 0 until one is given
    // When the order book first saw the order and saw it last changed (UTC). Until the order file
    // records when each order changed, these are the order file's own times at the reads that found
    // the order new or changed.
    QDateTime firstSeen;
    QDateTime lastChanged;

    // The basket name, e-mail and town case-folded, for the text filter.
    QString searchText;
    // Of the basket's section as read, so a re-read can tell which orders changed.
    size_t fingerprint = 0;

    bool isPlaced() const { return state != OrderState::Open; }
    // The time the date filter reads: when the order was placed, else when it last changed.
    const QDateTime& date() const { return identity.placed.isValid() ? identity.placed : lastChanged; }
};

} // namespace kiv::orderbook
