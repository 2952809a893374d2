#pragma once

#include "dialogs.h"
#include "orderbook/orderbook.h"
#include "orderbook/orderbookactions.h"
#include "platform/services.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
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
    // Says what was done, or why not: the failure also in a message box.
    void tell(const QString& sentence, bool failed);

    // The actions on the orders selected.
    void changeState();
    void showHistory();
    // The invoices of the orders, each given its number; none, told why, when they cannot be made.
    std::optional<QList<orderbook::Invoice>> invoicesOf(std::span<const orderbook::OrderIdentity> orders);
    void invoicePdf();
    void printInvoices();
    void archive();
    void restore();
    void updateActions();
    std::vector<const orderbook::OrderRow*> selectedRows() const;
    // Each selected row the action takes (placed, or archived for restore), told once for all.
    void actOnEach(const std::vector<const orderbook::OrderRow*>& rows,
                   const std::function<Result<storeclient::Answer>(const orderbook::OrderIdentity&)>& act,
                   const char* severalDone);

    platform::Services& m_services;
    Dialogs& m_dialogs;
    orderbook::OrderBook m_book;
    orderbook::OrderBookActions m_orderActions;
    OrderBookFilterBar* m_filters;
    OrderBookModel* m_model;
    QTableView* m_list;
    QLabel* m_count;
    QBoxLayout* m_actions;
    QComboBox* m_newState;
    QPushButton* m_changeState;
    QPushButton* m_history;
    QPushButton* m_invoicePdf;
    QPushButton* m_printInvoices;
    QPushButton* m_archive;
    QPushButton* m_restore;
    StatusLine* m_statusLine = nullptr;
    std::unique_ptr<orderbook::OrderBookWatch> m_watch;
};

} // namespace kiv::ui
