#pragma once

#include "dialogs.h"
#include "orderbook/orderbook.h"
#include "platform/services.h"

#include <QWidget>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QModelIndex;
class QTableView;

namespace kiv::orderbook {
class OrderBookWatch;
}

namespace kiv::ui {

struct OrderBookExport;
class OrderBookFilterBar;
class OrderBookModel;
class StatusLine;

// "Order Book": every order of every market in one list, a window of its own beside the main window.
// The filters above the list choose what it shows, a header click sorts it, and it follows the order
// files while it is open. Opening a row asks for that order on Merchant Viewing.
//
// Actions on orders act on selectedOrders(); their buttons go into the row of actions below the list,
// beside the exports, and a change they make reaches the list through the files it follows.
class OrderBookWindow final : public QWidget
{
    Q_OBJECT

public:
    OrderBookWindow(platform::Services& services, Dialogs& dialogs, QWidget* parent = nullptr);
    ~OrderBookWindow() override;

    // The orders selected in the list, in the order listed.
    std::vector<orderbook::OrderIdentity> selectedOrders() const;

Q_SIGNALS:
    // Double-click or Enter on a row: show this order on Merchant Viewing.
    void orderOpened(const QString& market, const QString& basket);
    // The orders selectedOrders() gives changed.
    void selectionChanged();

private:
    void filterChanged();
    void bookChanged();
    void openRow(const QModelIndex& index);
    void exportList(const OrderBookExport& format);
    void showCount();
    void say(const QString& sentence);

    Dialogs& m_dialogs;
    orderbook::OrderBook m_book;
    OrderBookFilterBar* m_filters;
    OrderBookModel* m_model;
    QTableView* m_list;
    QLabel* m_count;
    QBoxLayout* m_actions;
    StatusLine* m_statusLine = nullptr;
    std::unique_ptr<orderbook::OrderBookWatch> m_watch;
};

} // namespace kiv::ui
