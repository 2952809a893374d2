#pragma once

#include "orderbook/invoice.h"
#include "orderbook/orderbookfile.h"

#include <QList>

class QDialog;
class QWidget;

namespace kiv::ui {

// The order's changes of state in a small window of its own over parent: who, when, which state and
// the note, oldest first. Closing it deletes it.
QDialog* showOrderHistory(QWidget* parent, const orderbook::OrderIdentity& order,
                          const QList<orderbook::StateChange>& history);

// The whole order as the order book keeps it (an archived order, which Merchant Viewing no longer
// reads), read-only, in a small window of its own over parent. Closing it deletes it.
QDialog* showOrderView(QWidget* parent, const orderbook::Invoice& order);

// The text showOrderView shows: the order, its shopper, payment, lines and sums.
QString orderViewText(const orderbook::Invoice& order);

} // namespace kiv::ui
