/*
 * Shows the orders of all markets in a sortable, filtered list and carries out what the merchant
 * asks for on the rows selected. The filter bar feeds the model, the model lists positions in the
 * book's rows, and the table shows them; a watch on the book makes model and filter bar follow
 * when the book changes. Actions go through the order actions component to the order files and do
 * not touch the list themselves: their effect returns by way of the watch. Results go to the
 * status line, failures also to a message box. The book must outlive the table and the model,
 * which the destructor sees to.
 */
#include "orderbookwindow.h"

#include "desktop/invoicesheet.h"
#include "orderbook/orderbookwatch.h"
#include "orderbook/orderexport.h"
#include "orderbookfilterbar.h"
#include "orderbookmodel.h"
#include "orderbookviews.h"
#include "platform/fileoperations.h"
#include "statusline.h"
#include "windowlook.h"

#include <QComboBox>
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
    // The object name of the button, not a text for the merchant. The caption, tool tip, dialog
    // title and name filter are only marked for translation here and pass through tr() when used.
    const char* name;
    const char* caption;
    const char* toolTip;
    const char* dialogTitle;
    const char* fileName;
    const char* nameFilter;
    // Takes all the book's rows and the positions of those to write, in the order to write them:
    // positions 4, 0 write the fifth row and then the first.
    Status (*write)(QIODevice&, std::span<const orderbook::OrderRow>, std::span<const qsizetype>);
};

namespace {

// The table lives as long as the program, which the export buttons rely on: their handlers keep a
// reference to their entry. The context named in each text must stay that of the window class, or
// its tr() would not find the translation.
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
    // Qt gives an empty path when it cannot tell the documents folder; the home folder then stands
    // in.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

// The states the merchant gives a placed order.
constexpr orderbook::OrderState kGivenStates[] = {orderbook::OrderState::New, orderbook::OrderState::Paid,
                                                  orderbook::OrderState::Shipped, orderbook::OrderState::Cancelled};

bool isArchived(const orderbook::OrderRow& row)
{
    return row.state == orderbook::OrderState::Archived;
}

// A placed order in the live order file: what a state, an invoice or the archive applies to.
bool isLivePlaced(const orderbook::OrderRow& row)
{
    // Both halves are needed: an archived order can count as placed, and a row not placed yet
    // takes no state.
    return row.isPlaced() && !isArchived(row);
}

} // namespace

OrderBookWindow::OrderBookWindow(platform::Services& services, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_dialogs(dialogs)
    , m_book(services.reader(), services.objects())
    , m_orderActions(services.reader(), services.objects())
{
    setObjectName(QStringLiteral("OrderBook"));
    setWindowTitle(tr("Order Book"));
    setWindowIcon(productIcon());
    setFont(windowFont());
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Read before the filter bar takes its markets and the model is built on the book, so that
    // both start out filled.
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
    // Enabling sorting sorts at once by the header's current indicator. The indicator therefore
    // has to be at -1 by now, which the model takes as the book's own order.
    m_list->setSortingEnabled(true);
    // Done once for the rows listed now; later changes of the list leave the widths to the
    // merchant.
    m_list->resizeColumnsToContents();

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("OrderCount"));
    m_actions = new QHBoxLayout;
    m_actions->addWidget(m_count);
    m_actions->addStretch(1);
    // Collects the widgets in the order Tab is to visit them: the filters, the list, the state
    // box, then the buttons as they are added.
    QList<QWidget*> focusOrder = m_filters->focusOrder();
    focusOrder.append(m_list);

    m_newState = new QComboBox(this);
    m_newState->setObjectName(QStringLiteral("OrderNewState"));
    m_newState->setAccessibleName(tr("New state"));
    m_newState->setToolTip(tr("The state “Set State” gives the orders selected"));
    // Each entry carries its state as a number, which changeState turns back, so the choice does
    // not depend on the translated name.
    for (const orderbook::OrderState state : kGivenStates)
        m_newState->addItem(orderbook::stateName(state).toString(), int(state));
    m_actions->addWidget(m_newState);
    focusOrder.append(m_newState);
    // Makes a button, connects it and appends it to both the row of actions and the tab order, so
    // the order of the calls below is the order on screen and for the keyboard. The handler may be
    // a method of the window or a lambda. The accessible name is the caption without its shortcut
    // mark and dots: “Set St&ate…” is read out as “Set State”.
    const auto addAction = [&](const char* name, const QString& caption, const QString& toolTip, auto handler) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(toolTip);
        button->setAccessibleName(QString(caption).remove(u'&').remove(u'…'));
        connect(button, &QPushButton::clicked, this, handler);
        m_actions->addWidget(button);
        focusOrder.append(button);
        return button;
    };
    m_changeState
        = addAction("ChangeState", tr("Set St&ate…"), tr("Give the orders selected the state chosen, with a note"),
                    &OrderBookWindow::changeState);
    m_history = addAction("OrderHistoryButton", tr("&History…"), tr("Show who changed the order's state, when and why"),
                          &OrderBookWindow::showHistory);
    m_invoicePdf
        = addAction("InvoicePdf", tr("&Invoice PDF…"), tr("Write the invoices of the orders selected to a PDF file"),
                    &OrderBookWindow::invoicePdf);
    m_printInvoices = addAction("InvoicePrint", tr("&Print Invoices"), tr("Print the invoices of the orders selected"),
                                &OrderBookWindow::printInvoices);
    m_archive = addAction("ArchiveOrders", tr("Archi&ve"), tr("Move the orders selected to their market's archive"),
                          &OrderBookWindow::archive);
    m_restore
        = addAction("RestoreOrders", tr("R&estore"),
                    tr("Move the archived orders selected back into the live order file"), &OrderBookWindow::restore);
    // The reference captured leads to the entry in kExports itself, not to the loop variable, so
    // it still holds when the button is clicked. These buttons are not kept in members, as
    // updateActions never disables them.
    for (const OrderBookExport& format : kExports)
        addAction(format.name, tr(format.caption), tr(format.toolTip), [this, &format] { exportList(format); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filters);
    layout->addWidget(m_list, 1);
    layout->addLayout(m_actions);
    // Without this setting m_statusLine stays null, which say() allows for.
    if (services.settings().statusLine) {
        m_statusLine = new StatusLine(this);
        layout->addWidget(m_statusLine);
    }
    // setTabOrder links two widgets at a time, so the loop starts at the second and ties each one
    // to the one before it.
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(m_filters, &OrderBookFilterBar::changed, this, &OrderBookWindow::filterChanged);
    connect(m_list, &QTableView::activated, this, &OrderBookWindow::openRow);
    // The table gets its selection model with setModel, so these connections have to come after
    // it. Giving the table another model would bring a new selection model without them.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &OrderBookWindow::selectionChanged);
    // The buttons follow the window's own signal, which passes on the one from the list.
    connect(this, &OrderBookWindow::selectionChanged, this, &OrderBookWindow::updateActions);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrderBookWindow::updateActions);
    // An order can change its state while its row stays selected, as after archiving, and no
    // selection signal comes then; so the buttons are also set when the list is laid out anew.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &OrderBookWindow::updateActions);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrderBookWindow::updateActions);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &OrderBookWindow::showCount);
    // Comes after the model and the filter bar, since bookChanged uses both.
    m_watch = std::make_unique<orderbook::OrderBookWatch>(m_book);
    connect(m_watch.get(), &orderbook::OrderBookWatch::changed, this, &OrderBookWindow::bookChanged);
    // No signal has come yet, so the count and the buttons get their first state by hand.
    showCount();
    updateActions();

    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 150, metrics.height() * 34);
}

OrderBookWindow::~OrderBookWindow()
{
    // The list and its model read the book, which goes before the window's children would.
    m_watch.reset();
    // The view goes before the model it shows. Deleting a child takes it off the window's list of
    // children, so QWidget does not delete it a second time.
    delete m_list;
    delete m_model;
}

// Gives copies of the identities, which stay usable after the book has read its files again,
// unlike the pointers of selectedRows.
std::vector<orderbook::OrderIdentity> OrderBookWindow::selectedOrders() const
{
    std::vector<orderbook::OrderIdentity> orders;
    for (const orderbook::OrderRow* row : selectedRows())
        orders.push_back(row->identity);
    return orders;
}

// The pointers lead to rows the model hands out and hold only as long as the book keeps those
// rows. The vector is empty when nothing is selected.
std::vector<const orderbook::OrderRow*> OrderBookWindow::selectedRows() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // Qt does not promise an order for selected rows. Sorting by row turns a selection clicked as
    // 5, 2, 9 into 2, 5, 9, so actions, invoices and messages follow the list.
    std::ranges::sort(rows, {}, &QModelIndex::row);
    std::vector<const orderbook::OrderRow*> selected;
    selected.reserve(size_t(rows.size()));
    for (const QModelIndex& row : rows)
        selected.push_back(&m_model->orderAt(row.row()));
    return selected;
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
    const orderbook::OrderRow& row = m_model->orderAt(index.row());
    // Every row that is not archived goes out as a signal, including one whose order is not placed
    // yet; the window itself does not show those.
    if (!isArchived(row)) {
        Q_EMIT orderOpened(row.identity.market, row.identity.basket);
        return;
    }
    // Merchant Viewing reads the live order file only: an archived order is shown here.
    const auto found = m_orderActions.find(row.identity.market, row.identity.basket, true, row.identity.placed);
    // The list can lag behind the archive file, so the order may not be found any more; the
    // merchant is told instead of getting an empty view.
    if (!found) {
        tell(tr("The archive of %1 holds no order of %2.").arg(row.identity.market, row.identity.basket), true);
        return;
    }
    const platform::Settings& settings = m_services.settings();
    showOrderView(this,
                  orderbook::invoiceOf(*found->section, found->identity, row.invoice, settings.merchantName,
                                       settings.merchantAddress));
}

// A button is enabled as soon as one selected row suits it, because changeState, archive and
// restore drop the rows that do not. With a live placed order and an archived one selected, both
// Archive and Restore are enabled, and each acts on its own row.
void OrderBookWindow::updateActions()
{
    const auto rows = selectedRows();
    const bool anyPlaced = std::ranges::any_of(rows, [](const auto* row) { return isLivePlaced(*row); });
    const bool anyArchived = std::ranges::any_of(rows, [](const auto* row) { return isArchived(*row); });
    // Archived orders count here too if they were placed: invoices can be made for them, though a
    // new state cannot be given.
    const bool anyInvoiced = std::ranges::any_of(rows, [](const auto* row) { return row->isPlaced(); });
    m_changeState->setEnabled(anyPlaced);
    m_archive->setEnabled(anyPlaced);
    m_restore->setEnabled(anyArchived);
    m_invoicePdf->setEnabled(anyInvoiced);
    m_printInvoices->setEnabled(anyInvoiced);
    // History is about the current row, the one with the keyboard focus, not about the selection.
    m_history->setEnabled(m_list->currentIndex().isValid());
}

// Runs act for one order after another and stops at the first failure. If the second of three is
// refused, the first stays done, the third is not tried, and only the refusal is told.
void OrderBookWindow::actOnEach(const std::vector<const orderbook::OrderRow*>& rows,
                                const std::function<Result<storeclient::Answer>(const orderbook::OrderIdentity&)>& act,
                                const char* severalDone)
{
    // The identities, not the rows: the book may read its files afresh while the component writes.
    std::vector<orderbook::OrderIdentity> orders;
    for (const orderbook::OrderRow* row : rows)
        orders.push_back(row->identity);
    QString done;
    qsizetype count = 0;
    for (const orderbook::OrderIdentity& order : orders) {
        const auto answer = act(order);
        // There are two ways to fail: no answer came at all, which leaves an error with its
        // message, or the answer itself is a refusal and brings its own text.
        if (!answer || answer->refused) {
            // The ones before were done; the list shows them. The rest wait for the merchant.
            tell(answer ? answer->text : answer.error().message, true);
            return;
        }
        done = answer->text;
        ++count;
    }
    // One order is reported in the answer's own words, several by the sentence with their number.
    // With no rows nothing is said.
    if (count > 0)
        say(count == 1 ? done : tr(severalDone).arg(count));
}

void OrderBookWindow::changeState()
{
    std::vector<const orderbook::OrderRow*> rows = selectedRows();
    std::erase_if(rows, [](const auto* row) { return !isLivePlaced(*row); });
    if (rows.empty())
        return;
    // Read before the prompt opens, so the state named in the question is the one given.
    const auto state = orderbook::OrderState(m_newState->currentData().toInt());
    // Cancel gives no note, as an empty box does: the state is what was asked for.
    const QString note = m_dialogs.prompt(
        this, tr("A note kept with the new state “%1” (may be left empty):").arg(orderbook::stateName(state)));
    actOnEach(
        rows, [&](const orderbook::OrderIdentity& order) { return m_orderActions.changeState(order, state, note); },
        QT_TR_NOOP("%1 orders have their new state."));
}

void OrderBookWindow::showHistory()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    const orderbook::OrderIdentity& order = m_model->orderAt(current.row()).identity;
    showOrderHistory(this, order, m_orderActions.history(order));
}

// A failure is told here, so a caller gets nullopt and just returns without a message of its own.
std::optional<QList<orderbook::Invoice>> OrderBookWindow::invoicesOf(std::span<const orderbook::OrderIdentity> orders)
{
    const platform::Settings& settings = m_services.settings();
    auto invoices = m_orderActions.invoices(orders, settings.merchantName, settings.merchantAddress);
    if (!invoices) {
        tell(invoices.error().message, true);
        return std::nullopt;
    }
    return std::move(*invoices);
}

// The path is asked for before the invoices are made, because making them gives each order its
// number: cancelling the file dialog must not leave numbers behind.
void OrderBookWindow::invoicePdf()
{
    const std::vector<orderbook::OrderIdentity> orders = selectedOrders();
    if (orders.empty())
        return;
    const QString path = m_dialogs.saveFile(this, tr("Save the invoices as PDF"), proposedPath("invoices.pdf"),
                                            tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    const auto invoices = invoicesOf(orders);
    if (!invoices)
        return;
    if (const auto written = desktop::writeInvoicesPdf(desktop::sheetsOf(*invoices), path); !written) {
        tell(written.error().message, true);
        return;
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    // A single invoice is named by its number, several by how many there are.
    say(invoices->size() == 1 ? tr("Invoice %1 written to “%2”.").arg(invoices->front().number).arg(shownPath)
                              : tr("%1 invoices written to “%2”.").arg(invoices->size()).arg(shownPath));
}

void OrderBookWindow::printInvoices()
{
    const std::vector<orderbook::OrderIdentity> orders = selectedOrders();
    if (orders.empty())
        return;
    const auto invoices = invoicesOf(orders);
    if (!invoices)
        return;
    const auto printed
        = desktop::printInvoices(desktop::sheetsOf(*invoices), m_services.settings().effectivePrintFolder());
    if (!printed) {
        tell(printed.error().message, true);
        return;
    }
    // An empty printer name is how printInvoices reports that it saved a PDF instead of printing.
    if (printed->printerName.isEmpty()) {
        // No printer: where the file lies is worth a message box, as Print on Merchant Viewing gives.
        const QString sentence = tr("No printer is installed, so the invoices were saved as “%1”.")
                                     .arg(QDir::toNativeSeparators(printed->pdfPath));
        say(sentence);
        m_dialogs.message(this, sentence);
        return;
    }
    say(tr("%1 invoices sent to %2.").arg(invoices->size()).arg(printed->printerName));
}

void OrderBookWindow::archive()
{
    std::vector<const orderbook::OrderRow*> rows = selectedRows();
    std::erase_if(rows, [](const auto* row) { return !isLivePlaced(*row); });
    if (rows.empty())
        return;
    // Counts only the rows left after dropping the unsuitable ones: three selected with one
    // already archived asks about 2.
    const QString question = rows.size() == 1
        ? tr("Archive the order of “%1” in “%2”?").arg(rows.front()->identity.basket, rows.front()->identity.market)
        : tr("Archive the %1 orders selected?").arg(rows.size());
    // With confirmDeletes off the orders are archived without a question.
    if (m_services.settings().confirmDeletes && !m_dialogs.confirm(this, question))
        return;
    actOnEach(
        rows, [&](const orderbook::OrderIdentity& order) { return m_orderActions.archive(order); },
        QT_TR_NOOP("%1 orders were archived."));
}

// Asks nothing first, since archiving can undo it. If no archived row is selected, actOnEach gets
// an empty list and stays silent.
void OrderBookWindow::restore()
{
    std::vector<const orderbook::OrderRow*> rows = selectedRows();
    std::erase_if(rows, [](const auto* row) { return !isArchived(*row); });
    actOnEach(
        rows, [&](const orderbook::OrderIdentity& order) { return m_orderActions.restore(order.market, order.basket); },
        QT_TR_NOOP("%1 orders were restored."));
}

// Writes every row listed, whatever is selected; to export fewer orders the merchant narrows the
// filter.
void OrderBookWindow::exportList(const OrderBookExport& format)
{
    const QString path
        = m_dialogs.saveFile(this, tr(format.dialogTitle), proposedPath(format.fileName), tr(format.nameFilter));
    if (path.isEmpty())
        return;
    // Taken only after the file dialog has closed: the list goes on following the files while the
    // dialog is open, and the positions must match the rows the book holds when they are written.
    const std::span<const qsizetype> shown = m_model->shown();
    // An export can be made again at any time, so it does not wait for the disk; it is never left half
    // written.
    const auto written = platform::replaceFile(
        path, [&](QIODevice& out) { return format.write(out, m_book.rows(), shown); }, platform::Durability::NoWait);
    if (!written) {
        tell(written.error().message, true);
        return;
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    // An empty list is written as well and reported as 0 orders.
    say(shown.size() == 1 ? tr("1 order written to “%1”.").arg(shownPath)
                          : tr("%1 orders written to “%2”.").arg(shown.size()).arg(shownPath));
}

// The first number is what the filter lets through, the second all rows of the book, such as “3 of
// 120 orders listed”.
void OrderBookWindow::showCount()
{
    m_count->setText(tr("%1 of %2 orders listed").arg(m_model->rowCount()).arg(m_book.rows().size()));
}

void OrderBookWindow::say(const QString& sentence)
{
    if (m_statusLine)
        m_statusLine->say(sentence);
}

// When the status line is switched off, say() shows nothing, and the message box is then the only
// place a failure appears.
void OrderBookWindow::tell(const QString& sentence, bool failed)
{
    say(sentence);
    if (failed)
        m_dialogs.message(this, sentence);
}

} // namespace kiv::ui
