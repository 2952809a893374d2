#pragma once

#include "orderbook/orderbook.h"
#include "orderbook/orderfilter.h"

#include <QAbstractTableModel>
#include <span>
#include <vector>

namespace kiv::ui {

// The order book's rows as the order book window lists them: the rows the filter lets through, in the
// order of the column sorted by (the book's own order until one is chosen). A change of the filter, of
// the sort or of the book keeps the rows a view has selected or made current where they are still
// shown, by the order's identity.
class OrderBookModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Market,
        Basket,
        State,
        Placed,
        Lines,
        Total,
        Town,
        Email,
        FirstSeen,
        LastSeen,
        ColumnCount,
    };

    // book must outlive the model.
    explicit OrderBookModel(const orderbook::OrderBook& book, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column below 0 lists the rows in the book's order again.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilter(orderbook::OrderFilter filter);
    const orderbook::OrderFilter& filter() const { return m_filter; }
    // To be called once the book was read again and its rows changed.
    void bookChanged();

    const orderbook::OrderRow& orderAt(int row) const;
    // The positions in the book's rows of the rows listed, in the order listed: what an export writes.
    std::span<const qsizetype> shown() const { return m_shown; }

private:
    // Lists the rows again for the filter, the sort and the book as they are now.
    void relist(bool bookChanged);
    std::vector<qsizetype> listed() const;

    const orderbook::OrderBook& m_book;
    orderbook::OrderFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<qsizetype> m_shown;
    // The identity of each of the book's rows as the list last read them, so the rows a view holds
    // can be found again once the book has read its files afresh.
    std::vector<orderbook::OrderIdentity> m_identities;
};

} // namespace kiv::ui
