#include "orderbookwindow.h"

#include "orderbook/orderbookwatch.h"
#include "orderbook/orderexport.h"
#include "orderbookfilterbar.h"
#include "orderbookmodel.h"
#include "platform/fileoperations.h"
#include "statusline.h"
#include "windowlook.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kiv::ui {

// One way of exporting the list: its button, the file dialog it opens and the writer it hands the rows.
struct OrderBookExport
{
    const char* name;
    const char* caption;
    const char* toolTip;
    const char* dialogTitle;
    const char* fileName;
    const char* nameFilter;
    Status (*write)(QIODevice&, std::span<const orderbook::OrderRow>, std::span<const qsizetype>);
};

namespace {

constexpr OrderBookExport kExports[] = {
    {"ExportCsv", QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Export &CSV…"),
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Write the orders listed to a CSV file"),
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Export the orders listed as CSV"), "orders.csv",
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "CSV files (*.csv)"), &orderbook::writeCsv},
    {"ExportJson", QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Export &JSON…"),
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Write the orders listed to a JSON file"),
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "Export the orders listed as JSON"), "orders.json",
     QT_TRANSLATE_NOOP("kiv::ui::OrderBookWindow", "JSON files (*.json)"), &orderbook::writeJson},
};

// Where an export is proposed first: the merchant's documents.
QString proposedPath(const char* fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

} // namespace

OrderBookWindow::OrderBookWindow(platform::Services& services, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_dialogs(dialogs)
    , m_book(services.reader(), services.objects())
{
    setObjectName(QStringLiteral("OrderBook"));
    setWindowTitle(tr("Order Book"));
    setWindowIcon(productIcon());
    setFont(windowFont());
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_book.refresh();
    m_filters = new OrderBookFilterBar(this);
    m_filters->setMarkets(m_book.markets());
    m_model = new OrderBookModel(m_book, this);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("OrderList"));
    m_list->setAccessibleName(tr("Orders"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the buttons; the arrows move within it.
    m_list->setTabKeyNavigation(false);
    m_list->setWordWrap(false);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    // The book's own order (market after market) until a column header is clicked; a third click
    // returns to it.
    m_list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->horizontalHeader()->setSortIndicatorClearable(true);
    m_list->setSortingEnabled(true);
    m_list->resizeColumnsToContents();

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("OrderCount"));
    m_actions = new QHBoxLayout;
    m_actions->addWidget(m_count);
    m_actions->addStretch(1);
    QList<QWidget*> focusOrder = m_filters->focusOrder();
    focusOrder.append(m_list);
    for (const OrderBookExport& format : kExports) {
        auto* button = new QPushButton(tr(format.caption), this);
        button->setObjectName(QString::fromLatin1(format.name));
        button->setToolTip(tr(format.toolTip));
        button->setAccessibleName(QString(button->text()).remove(u'&').remove(u'…'));
        connect(button, &QPushButton::clicked, this, [this, &format] { exportList(format); });
        m_actions->addWidget(button);
        focusOrder.append(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filters);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_actions);
    if (services.settings().statusLine) {
        m_statusLine = new StatusLine(this);
        layout->addWidget(m_statusLine);
    }
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(m_filters, &OrderBookFilterBar::changed, this, &OrderBookWindow::filterChanged);
    connect(m_list, &QTableView::activated, this, &OrderBookWindow::openRow);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &OrderBookWindow::selectionChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &OrderBookWindow::showCount);
    m_watch = std::make_unique<orderbook::OrderBookWatch>(m_book);
    connect(m_watch.get(), &orderbook::OrderBookWatch::changed, this, &OrderBookWindow::bookChanged);
    showCount();

    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 150, metrics.height() * 34);
}

OrderBookWindow::~OrderBookWindow()
{
    // The list and its model read the book, which goes before the window's children would.
    m_watch.reset();
    delete m_list;
    delete m_model;
}

std::vector<orderbook::OrderIdentity> OrderBookWindow::selectedOrders() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    std::ranges::sort(rows, {}, &QModelIndex::row);
    std::vector<orderbook::OrderIdentity> orders;
    orders.reserve(size_t(rows.size()));
    for (const QModelIndex& row : rows)
        orders.push_back(m_model->orderAt(row.row()).identity);
    return orders;
}

void OrderBookWindow::filterChanged()
{
    m_model->setFilter(m_filters->filter());
}

void OrderBookWindow::bookChanged()
{
    // The list first: a market dropped from the filter's choices changes the filter, which lists the
    // rows the book holds now.
    m_model->bookChanged();
    m_filters->setMarkets(m_book.markets());
}

void OrderBookWindow::openRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const orderbook::OrderIdentity& order = m_model->orderAt(index.row()).identity;
    Q_EMIT orderOpened(order.market, order.basket);
}

void OrderBookWindow::exportList(const OrderBookExport& format)
{
    const QString path
        = m_dialogs.saveFile(this, tr(format.dialogTitle), proposedPath(format.fileName), tr(format.nameFilter));
    if (path.isEmpty())
        return;
    const std::span<const qsizetype> shown = m_model->shown();
    // An export can be made again at any time, so it does not wait for the disk; it is never left half
    // written.
    const auto written = platform::replaceFile(
        path, [&](QIODevice& out) { return format.write(out, m_book.rows(), shown); }, platform::Durability::NoWait);
    if (!written) {
        say(written.error().message);
        m_dialogs.message(this, written.error().message);
        return;
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    say(shown.size() == 1 ? tr("1 order written to “%1”.").arg(shownPath)
                          : tr("%1 orders written to “%2”.").arg(shown.size()).arg(shownPath));
}

void OrderBookWindow::showCount()
{
    m_count->setText(tr("%1 of %2 orders listed").arg(m_model->rowCount()).arg(m_book.rows().size()));
}

void OrderBookWindow::say(const QString& sentence)
{
    if (m_statusLine)
        m_statusLine->say(sentence);
}

} // namespace kiv::ui
