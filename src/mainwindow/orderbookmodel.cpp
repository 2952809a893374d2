#include "orderbookmodel.h"

#include "orders/ordernumbers.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace kiv::ui {

namespace {

using orderbook::OrderColumn;
using orderbook::OrderRow;

struct ColumnSpec
{
    const char* header;
    // The order book's column the list sorts by; none for a column the book does not keep as such.
    std::optional<OrderColumn> bookColumn;
};

constexpr ColumnSpec kColumns[] = {
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Market"), OrderColumn::Market},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Basket"), OrderColumn::Basket},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "State"), OrderColumn::State},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Placed"), std::nullopt},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Lines"), OrderColumn::Lines},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Total"), OrderColumn::Total},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Town"), OrderColumn::Town},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "E-mail"), OrderColumn::Email},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "First seen"), OrderColumn::FirstSeen},
    {QT_TRANSLATE_NOOP("kiv::ui::OrderBookModel", "Last seen"), OrderColumn::LastChanged},
};
static_assert(std::size(kColumns) == OrderBookModel::ColumnCount);

QString timeText(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat) : QString();
}

QString displayText(const OrderRow& row, int column)
{
    switch (column) {
    case OrderBookModel::Placed:
        return row.isPlaced() ? OrderBookModel::tr("yes") : OrderBookModel::tr("no");
    case OrderBookModel::Lines:
        return QLocale().toString(row.lines);
    case OrderBookModel::Total:
        // As the order view shows the total: in the merchant's number format.
        return row.total ? orders::formatOrderNumber(*row.total, QLocale()) : QString();
    case OrderBookModel::FirstSeen:
        return timeText(row.firstSeen);
    case OrderBookModel::LastSeen:
        return timeText(row.lastChanged);
    default:
        return orderbook::cellText(row, *kColumns[column].bookColumn);
    }
}

// An order's identity as one text, matching without case as OrderIdentity does.
QString identityKey(const orderbook::OrderIdentity& identity)
{
    return identity.market.toCaseFolded() + u'\n' + identity.basket.toCaseFolded() + u'\n'
        + QString::number(identity.placed.isValid() ? identity.placed.toMSecsSinceEpoch() : -1);
}

std::vector<orderbook::OrderIdentity> identitiesOf(std::span<const OrderRow> rows)
{
    std::vector<orderbook::OrderIdentity> identities;
    identities.reserve(rows.size());
    for (const OrderRow& row : rows)
        identities.push_back(row.identity);
    return identities;
}

} // namespace

OrderBookModel::OrderBookModel(const orderbook::OrderBook& book, QObject* parent)
    : QAbstractTableModel(parent)
    , m_book(book)
    , m_identities(identitiesOf(book.rows()))
{
    m_shown = listed();
}

int OrderBookModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int OrderBookModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const orderbook::OrderRow& OrderBookModel::orderAt(int row) const
{
    return m_book.rows()[size_t(m_shown[size_t(row)])];
}

QVariant OrderBookModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(orderAt(index.row()), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == Lines || index.column() == Total)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant OrderBookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return tr(kColumns[section].header);
}

void OrderBookModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column >= 0 && column < ColumnCount ? column : -1;
    m_sortOrder = order;
    relist(false);
}

void OrderBookModel::setFilter(orderbook::OrderFilter filter)
{
    m_filter = std::move(filter);
    relist(false);
}

void OrderBookModel::bookChanged()
{
    relist(true);
}

std::vector<qsizetype> OrderBookModel::listed() const
{
    const std::span<const OrderRow> rows = m_book.rows();
    std::vector<qsizetype> shown = orderbook::filterRows(rows, m_filter);
    if (m_sortColumn < 0)
        return shown;
    if (const auto column = kColumns[m_sortColumn].bookColumn) {
        orderbook::sortRows(rows, shown, *column, m_sortOrder);
        return shown;
    }
    // Placed: the baskets still being filled first, each group in the book's order either way.
    const bool placedFirst = m_sortOrder == Qt::DescendingOrder;
    std::ranges::stable_sort(shown, [&](qsizetype a, qsizetype b) {
        return rows[size_t(a)].isPlaced() == placedFirst && rows[size_t(b)].isPlaced() != placedFirst;
    });
    return shown;
}

void OrderBookModel::relist(bool bookChanged)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Where the order of each index a view holds stands in the book.
    std::vector<qsizetype> pinned;
    pinned.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        pinned.push_back(index.isValid() ? m_shown[size_t(index.row())] : -1);

    const std::span<const OrderRow> rows = m_book.rows();
    if (bookChanged) {
        // The book read its files afresh: the same orders may stand elsewhere in it now, or be gone.
        // Mostly they stand where they stood (one order file changed, its baskets the same), and
        // only an order that moved is looked up among them all.
        std::optional<QHash<QString, qsizetype>> positionOf;
        for (qsizetype& at : pinned) {
            if (at < 0)
                continue;
            const orderbook::OrderIdentity& was = m_identities[size_t(at)];
            if (size_t(at) < rows.size() && rows[size_t(at)].identity == was)
                continue;
            if (!positionOf) {
                positionOf.emplace();
                positionOf->reserve(qsizetype(rows.size()));
                for (size_t row = 0; row < rows.size(); ++row)
                    positionOf->insert(identityKey(rows[row].identity), qsizetype(row));
            }
            at = positionOf->value(identityKey(was), -1);
        }
        m_identities = identitiesOf(rows);
    }
    m_shown = listed();

    QModelIndexList after;
    after.reserve(before.size());
    if (!pinned.empty()) {
        std::vector<int> rowOf(rows.size(), -1);
        for (size_t row = 0; row < m_shown.size(); ++row)
            rowOf[size_t(m_shown[row])] = int(row);
        for (qsizetype i = 0; i < before.size(); ++i) {
            const qsizetype at = pinned[size_t(i)];
            const int row = at >= 0 && size_t(at) < rowOf.size() ? rowOf[size_t(at)] : -1;
            after.append(row >= 0 ? index(row, before[i].column()) : QModelIndex());
        }
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

} // namespace kiv::ui
