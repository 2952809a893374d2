#pragma once

#include <QString>

// The order book's two files beside a market's order file, written by the store component alone:
// MARKET.orderbook (states, their history and invoice numbers, by order identity) and MARKET.archive
// (the archived orders' sections, as the order file held them, with their placed time).
namespace kiv::registry::orderbooklayout {

inline const QString kOrderBookSuffix = QStringLiteral(".orderbook");
inline const QString kArchiveSuffix = QStringLiteral(".archive");

// MARKET.orderbook: a section of its own holding the last invoice number given in the market, then one
// section per order, named by its identity (orderSection), holding the basket name, the placed time, the
// state, the invoice number once given, and the history as the numbered keys 1, 2, … each
// "state|time|who|note" (the note last, so it may hold anything but a line break).
inline const QString kBookSection = QStringLiteral("order book");
inline const QString kInvoicesKey = QStringLiteral("invoices");
inline const QString kBasketKey = QStringLiteral("basket");
inline const QString kPlacedKey = QStringLiteral("placed");
inline const QString kStateKey = QStringLiteral("state");
inline const QString kInvoiceKey = QStringLiteral("invoice");
inline const QString kSinceKey = QStringLiteral("since"); // when the order came into its state
inline constexpr QChar kHistorySeparator = u'|';

// The section an order is kept under in both files: its basket name and its placed time, so a basket
// name given again to a later order never reaches the earlier one's state, invoice or archived copy.
inline QString orderSection(const QString& basket, const QString& placed)
{
    return basket + u'@' + placed;
}

// The placed time of an order as its section holds it: the placed key, or, for an order placed before the
// key was written, its changed time, which nothing changes once an order is placed.
inline QString placedTimeOf(const QString& placed, const QString& changed)
{
    return placed.isEmpty() ? changed : placed;
}

} // namespace kiv::registry::orderbooklayout
