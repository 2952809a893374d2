#pragma once

#include "orders/orderviewer.h"
#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Merchant Viewing" (Frame1(0)): the orders of a market, one shopper at a time, and the Print,
// Delete and EMAIL actions on the order shown; its "Order Book" button asks for the list of them all.
class MerchantViewingPage final : public QObject
{
    Q_OBJECT

public:
    MerchantViewingPage(QWidget* frame, WindowContext& context);

    // Click of Market: empties the page and lists the market's basket names in namer.
    void selectMarket();
    // Click of namer: the full order view, from the order file and the store component.
    void selectName();
    // Change of namer: the typed-name view, from the order file alone.
    void nameChanged();

    // An order opened from elsewhere (the order book): the market and the name selected as the merchant
    // picks them, and the full order view.
    void showOrder(const QString& market, const QString& name);

    void print();
    void deleteOrder();
    void email();

Q_SIGNALS:
    // The "Order Book" button was pressed.
    void orderBookAsked();

private:
    void emptyBoxesAndLists();
    void showBoxes(const orders::OrderBoxes& boxes);
    QString text(const char* name) const;
    void setText(const char* name, const QString& text);
    // An order that could not be read, on the status line.
    void tellUnreadable(const Error& error);

    QWidget* m_frame;
    WindowContext& m_context;
    orders::OrderViewer m_viewer;
};

} // namespace kiv::ui
