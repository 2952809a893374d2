/*
 * Presses the order book window's buttons with real mouse clicks and checks what each one does to
 * the order files, the list, the status line and the dialogs. A test opens the shop and the book,
 * selects rows by basket name, queues the answers its dialogs will get, and only then presses. The
 * status text and the dialogs asked are checked right after the press, while list cells are
 * polled, because the list learns of a change from the files on disk. The settings, the queued
 * dialogs and the Windows directory come from the shared fixture, and a setting is put in place
 * before the windows open.
 */
#include "desktop/printer.h"
#include "mainwindow/statusline.h"
#include "orderbook/orderbookfile.h"
#include "orderbookwindowfixture.h"
#include "pdfpages.h"

#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

// The order book window's actions on the orders selected: each a button beside the exports, each
// told on the window's status line, each change seen in the list through the files it follows.
class OrderBookActionsTest : public OrderBookWindowTest
{
protected:
    ui::OrderBookWindow* openShopAndBook()
    {
        openShop();
        return openBook();
    }

    // The click is delivered as a mouse event, so a disabled button ignores it and nothing
    // happens. Select the rows that enable the button before calling this.
    void press(const char* name) { QTest::mouseClick(inBook<QPushButton>(name), Qt::LeftButton); }

    // What the market's archive file holds.
    QByteArray archived(const QString& market) const { return winDir.read(orderbook::archiveFileName(market)); }

    QString statusText() const { return inBook<ui::StatusLine>("StatusLine")->text(); }

    // Waits until the list shows the state for the basket; false when it never does.
    bool listShows(const QString& basket, const QString& state) const
    {
        // Polling keeps the event loop running, which lets the list notice the changed file and
        // reload. A plain comparison right after a press could still see the old state.
        return QTest::qWaitFor(
            [&] {
                // Looked up afresh on each poll, since a reload may move the row. A basket that is
                // not listed gives a negative row, which counts as not there yet.
                const int row = rowOf(basket);
                return row >= 0 && cell(row, Column::State) == state;
            },
            kFollowTimeoutMs);
    }

    // Replaces the selection with the rows of the baskets named. A basket that is not listed fails
    // the test, but the assertion leaves only this helper: the calling test carries on with the
    // rows selected so far.
    void selectRows(const QStringList& baskets)
    {
        list()->clearSelection();
        for (const QString& basket : baskets) {
            const int row = rowOf(basket);
            ASSERT_GE(row, 0) << basket.toStdString();
            // Select adds to what is selected already, so several baskets can be gathered in turn.
            // Rows widens the choice from column 0 to the entire row.
            list()->selectionModel()->select(list()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection. A flag that clears
            // and selects would drop Bob as soon as Dora was added.
            list()->selectionModel()->setCurrentIndex(list()->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        }
    }

    // The rows of the history window the History button opened: who, when, state, note.
    QList<QStringList> shownHistory() const
    {
        // Found by object name among the book window's descendants, so the dialog has to stay a
        // child of that window.
        auto* dialog = window->orderBook()->findChild<QDialog*>(u"OrderHistory"_s);
        EXPECT_NE(dialog, nullptr);
        // A function that returns a value cannot use ASSERT, so the failure is recorded above and
        // an empty list goes back. The callers' check of the size then ends the test before an
        // entry is indexed.
        if (!dialog)
            return {};
        EXPECT_TRUE(dialog->isVisible());
        auto* entries = dialog->findChild<QTreeWidget*>(u"OrderHistoryList"_s);
        EXPECT_NE(entries, nullptr);
        QList<QStringList> rows;
        for (int i = 0; entries && i < entries->topLevelItemCount(); ++i) {
            QStringList columns;
            for (int c = 0; c < entries->columnCount(); ++c)
                columns << entries->topLevelItem(i)->text(c);
            rows << columns;
        }
        return rows;
    }
};

// One state to give to Dora's order, the answer to the note prompt, and the note the history must
// hold afterwards.
struct StateCase
{
    // Ends the test's name, so it must be unique in the table and made of letters and digits.
    const char* name;
    const char* state;
    QStringList noteAnswers; // the prompt's answer; none: Cancel
    // Empty where the prompt is cancelled: the state still changes, only without a note.
    const char* note;
};

class OrderBookStateChange : public OrderBookActionsTest, public ::testing::WithParamInterface<StateCase>
{
};

// Dora's order gets the state and Bob's, not selected, keeps its own. Cancelling the note prompt
// does not cancel the change: the shipped case queues no answer and still expects the new state in
// the list and in the history.
TEST_P(OrderBookStateChange, StateChosen_ListShowsItAndTheHistoryKeepsIt)
{
    const StateCase& given = GetParam();
    ui::OrderBookWindow* book = openShopAndBook();
    ASSERT_NE(book, nullptr);
    selectRows({u"Dora"_s});
    choose(book, "OrderNewState", QString::fromLatin1(given.state));
    // Queued before the press, because the prompt appears and is answered while the click is being
    // handled.
    dialogs.answers = given.noteAnswers;
    press("ChangeState");

    // An assertion that stops the test, since the next check indexes the first prompt.
    ASSERT_EQ(dialogs.prompts.size(), 1);
    EXPECT_TRUE(dialogs.prompts[0].text.contains(QString::fromLatin1(given.state)))
        << dialogs.prompts[0].text.toStdString();
    EXPECT_TRUE(listShows(u"Dora"_s, QString::fromLatin1(given.state)))
        << cell(rowOf(u"Dora"_s), Column::State).toStdString();
    // A single order is named with its market, for example “The order of Dora in Books is paid
    // now.”
    EXPECT_EQ(statusText(), u"The order of Dora in Books is %1 now."_s.arg(QString::fromLatin1(given.state)));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(cell(rowOf(u"Bob"_s), Column::State), u"placed"_s); // not selected: untouched

    // Selected again so that the history asked for is Dora's, whatever the reload did to the
    // selection.
    selectRows({u"Dora"_s});
    press("OrderHistoryButton");
    const QList<QStringList> history = shownHistory();
    // One change makes one entry. The placed state the order had before has no entry of its own.
    ASSERT_EQ(history.size(), 1);
    EXPECT_FALSE(history[0][0].isEmpty()); // who: the desktop user
    EXPECT_FALSE(history[0][1].isEmpty()); // when
    EXPECT_EQ(history[0][2], QString::fromLatin1(given.state));
    EXPECT_EQ(history[0][3], QString::fromLatin1(given.note));
}

INSTANTIATE_TEST_SUITE_P(States, OrderBookStateChange,
                         ::testing::Values(StateCase {"New", "new", {u"seen"_s}, "seen"},
                                           StateCase {"PaidWithNote", "paid", {u"cheque arrived"_s}, "cheque arrived"},
                                           StateCase {"ShippedNoteCancelled", "shipped", {}, ""},
                                           StateCase {
                                               "Cancelled", "cancelled", {u"asked by phone"_s}, "asked by phone"}),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// Changes two orders in one press, then Bob's alone. His history must hold both of his changes,
// oldest first, and nothing of Dora's.
TEST_F(OrderBookActionsTest, StateOfSeveral_EachChangedAndHistoryListsEveryChangeInTurn)
{
    ui::OrderBookWindow* book = openShopAndBook();
    ASSERT_NE(book, nullptr);
    selectRows({u"Bob"_s, u"Dora"_s});
    choose(book, "OrderNewState", u"paid"_s);
    dialogs.answers = {u"paid at the counter"_s};
    press("ChangeState");
    EXPECT_TRUE(listShows(u"Bob"_s, u"paid"_s));
    EXPECT_TRUE(listShows(u"Dora"_s, u"paid"_s));
    // With more than one order the line gives their number instead of their names.
    EXPECT_EQ(statusText(), u"2 orders have their new state."_s);

    selectRows({u"Bob"_s});
    choose(book, "OrderNewState", u"shipped"_s);
    dialogs.answers = {u"by post"_s};
    press("ChangeState");
    EXPECT_TRUE(listShows(u"Bob"_s, u"shipped"_s));
    press("OrderHistoryButton");
    const QList<QStringList> history = shownHistory();
    // Paid, then shipped. Dora's change to paid came from the same press but belongs to her own
    // history.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0][2], u"paid"_s);
    EXPECT_EQ(history[0][3], u"paid at the counter"_s);
    EXPECT_EQ(history[1][2], u"shipped"_s);
    EXPECT_EQ(history[1][3], u"by post"_s);
}

// Which buttons are enabled follows the selection. No button is pressed here, so no files or
// dialogs are involved.
TEST_F(OrderBookActionsTest, ButtonsAct_OnlyOnTheOrdersTheyApplyTo)
{
    ASSERT_NE(openShopAndBook(), nullptr);
    EXPECT_FALSE(inBook<QPushButton>("ChangeState")->isEnabled()); // nothing selected
    EXPECT_FALSE(inBook<QPushButton>("InvoicePdf")->isEnabled());
    selectRows({u"Alice"_s}); // a basket being filled: no state, no invoice, no archive
    EXPECT_FALSE(inBook<QPushButton>("ChangeState")->isEnabled());
    EXPECT_FALSE(inBook<QPushButton>("ArchiveOrders")->isEnabled());
    EXPECT_FALSE(inBook<QPushButton>("InvoicePdf")->isEnabled());
    EXPECT_FALSE(inBook<QPushButton>("RestoreOrders")->isEnabled());
    // The history can be asked for even on a basket that has no state to change.
    EXPECT_TRUE(inBook<QPushButton>("OrderHistoryButton")->isEnabled());
    // One order that a button applies to is enough: Bob enables the three buttons that were off
    // for Alice alone. Restore stays off because neither order is archived.
    selectRows({u"Alice"_s, u"Bob"_s});
    EXPECT_TRUE(inBook<QPushButton>("ChangeState")->isEnabled());
    EXPECT_TRUE(inBook<QPushButton>("ArchiveOrders")->isEnabled());
    EXPECT_TRUE(inBook<QPushButton>("InvoicePdf")->isEnabled());
    EXPECT_FALSE(inBook<QPushButton>("RestoreOrders")->isEnabled());
}

// Invoice numbers are counted per market and stay with their order. Bob is 1 in Toys on the first
// run and 1 again on the second, while Dora is the first in Books, so the second PDF holds
// “Invoice 1” twice and no “Invoice 2”.
TEST_F(OrderBookActionsTest, InvoicePdf_OnePagePerOrderNumberedAndSaid)
{
    ASSERT_NE(openShopAndBook(), nullptr);
    const QString path = winDir.file(u"invoices.pdf"_s);
    selectRows({u"Bob"_s});
    dialogs.files = {path};
    press("InvoicePdf");
    EXPECT_EQ(dialogs.fileTitles, QStringList {u"Save the invoices as PDF"_s});
    EXPECT_EQ(statusText(), u"Invoice 1 written to “%1”."_s.arg(QDir::toNativeSeparators(path)));
    QByteArray pdf = winDir.read(u"invoices.pdf"_s);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 1);

    // Bob keeps his number; Dora's market counts its own.
    selectRows({u"Bob"_s, u"Dora"_s});
    // The same path as before: the new PDF replaces the old one, so two pages are expected and not
    // three.
    dialogs.files = {path};
    press("InvoicePdf");
    EXPECT_EQ(statusText(), u"2 invoices written to “%1”."_s.arg(QDir::toNativeSeparators(path)));
    pdf = winDir.read(u"invoices.pdf"_s);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    // The page counts and the status line have been checked by now, and a failure among them still
    // fails the test. Only the reading of the text is skipped.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/test installs it)";
    QProcess reader;
    // The dash makes pdftotext write to standard output instead of to a file.
    reader.start(pdftotext, {path, u"-"_s});
    // Also false when the program cannot be started or takes longer than 30 seconds.
    ASSERT_TRUE(reader.waitForFinished(30'000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_EQ(text.count(u"Invoice 1"_s), 2) << text.toStdString(); // Bob's again, and Dora's first
    // Widget is a line of Bob's order and Novel one of Dora's, so both orders have their items
    // printed.
    EXPECT_TRUE(text.contains(u"Widget"_s));
    EXPECT_TRUE(text.contains(u"Novel"_s));
}

TEST_F(OrderBookActionsTest, InvoicePdfCancelledOrUnwritable_WritesNothingOrSaysWhy)
{
    ASSERT_NE(openShopAndBook(), nullptr);
    selectRows({u"Bob"_s});
    press("InvoicePdf"); // no answer queued: Cancel
    // Cancel is not an error: nothing is said on the status line and no message is shown.
    EXPECT_TRUE(statusText().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The folder does not exist and is not created for the merchant, so the write fails. The same
    // reason must reach both the message and the status line.
    dialogs.files = {winDir.file(u"no such folder/invoices.pdf"_s)};
    press("InvoicePdf");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(statusText(), dialogs.messages[0]);
    EXPECT_FALSE(QFile::exists(winDir.file(u"no such folder/invoices.pdf"_s)));
}

TEST_F(OrderBookActionsTest, PrintInvoicesWithoutPrinter_SavesPdfAndSaysWhere)
{
    // Checked before the windows are opened and the button is pressed, as the press would
    // otherwise send the invoices to a real printer.
    if (desktop::hasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed; a test never prints on paper";
    TempFolder prints;
    settings.printFolder = prints.path();
    ASSERT_NE(openShopAndBook(), nullptr);
    selectRows({u"Bob"_s, u"Dora"_s});
    press("InvoicePrint");
    // The test does not know the file's name, so it looks for any PDF in the folder. There must be
    // exactly one: both invoices go into one document of two pages.
    const QStringList files = QDir(prints.path()).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QByteArray pdf = prints.read(files[0]);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QDir::toNativeSeparators(prints.file(files[0]))))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(statusText(), dialogs.messages[0]);
}

// One way the confirmation can go, with the answer queued for it and whether the order ends up in
// the archive.
struct ArchiveCase
{
    const char* name;
    // The setting that governs deleting, which archiving obeys too: 1 asks first, 0 goes ahead.
    int confirmDeletes;
    QList<bool> answers;
    bool archived;
};

class OrderBookArchive : public OrderBookActionsTest, public ::testing::WithParamInterface<ArchiveCase>
{
};

// Archiving takes the order's section out of the market's live file and puts it in the archive
// file, while the row stays listed with the state archived. A declined question leaves everything
// as it was.
TEST_P(OrderBookArchive, Archive_AsksAsDeleteDoesThenMovesTheOrderToTheArchive)
{
    const ArchiveCase& given = GetParam();
    settings.confirmDeletes = given.confirmDeletes;
    ASSERT_NE(openShopAndBook(), nullptr);
    selectRows({u"Bob"_s});
    dialogs.confirmations = given.answers;
    press("ArchiveOrders");
    // The whole list is compared, so a second question would fail the test, and so would any
    // question with the setting at 0.
    EXPECT_EQ(dialogs.questions,
              given.confirmDeletes ? QStringList {u"Archive the order of “Bob” in “Toys”?"_s} : QStringList {});
    // Declined: no status text, and Bob's section is still in the live file.
    if (!given.archived) {
        EXPECT_TRUE(statusText().isEmpty());
        EXPECT_TRUE(winDir.read(u"Toys"_s).contains("[Bob]"));
        return;
    }
    EXPECT_TRUE(listShows(u"Bob"_s, u"archived"_s)) << cell(rowOf(u"Bob"_s), Column::State).toStdString();
    EXPECT_EQ(statusText(), u"The order of Bob in Toys was archived."_s);
    // The order is moved and not copied, so the live file must lose the section that the archive
    // gains.
    EXPECT_FALSE(winDir.read(u"Toys"_s).contains("[Bob]"));
    EXPECT_TRUE(archived(u"Toys"_s).contains("1=Widget:2:9.99")); // Bob's section, named by his identity
}

INSTANTIATE_TEST_SUITE_P(Confirmation, OrderBookArchive,
                         ::testing::Values(ArchiveCase {"Confirmed", 1, {true}, true},
                                           ArchiveCase {"Declined", 1, {false}, false},
                                           ArchiveCase {"NotAsked", 0, {}, true}),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) {
                             return std::string(info.param.name);
                         });

// Takes Bob's order to the archive and back, then checks both files, the status line and the main
// window's view of it.
TEST_F(OrderBookActionsTest, ArchivedThenRestored_BackInTheLiveFileAndOnMerchantViewing)
{
    settings.confirmDeletes = 0;
    ASSERT_NE(openShopAndBook(), nullptr);
    selectRows({u"Bob"_s});
    press("ArchiveOrders");
    ASSERT_TRUE(listShows(u"Bob"_s, u"archived"_s));
    // The row now stands for an archived order, which turns the two buttons round: Restore is on
    // and Archive is off.
    selectRows({u"Bob"_s});
    EXPECT_TRUE(inBook<QPushButton>("RestoreOrders")->isEnabled());
    EXPECT_FALSE(inBook<QPushButton>("ArchiveOrders")->isEnabled());
    press("RestoreOrders");
    // Waits for the archived state to go, without fixing which state the order comes back with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(rowOf(u"Bob"_s), Column::State) != u"archived"; }, kFollowTimeoutMs));
    EXPECT_EQ(statusText(), u"The order of Bob in Toys was restored."_s);
    EXPECT_TRUE(winDir.read(u"Toys"_s).contains("[Bob]"));
    EXPECT_FALSE(archived(u"Toys"_s).contains("1=Widget:2:9.99")); // in one place only
    // Merchant Viewing reads the live file, so an equal total shows that the restored order can be
    // read there again.
    EXPECT_EQ(viewedTotal(u"Toys"_s, u"Bob"_s), cell(rowOf(u"Bob"_s), Column::Total));
}

// An archived order opens in a read-only dialog of the book window, and the signal that leads to
// Merchant Viewing is not sent.
TEST_F(OrderBookActionsTest, ArchivedRowOpened_ShowsTheWholeOrderReadOnlyHere)
{
    settings.confirmDeletes = 0;
    ui::OrderBookWindow* book = openShopAndBook();
    ASSERT_NE(book, nullptr);
    selectRows({u"Bob"_s});
    press("ArchiveOrders");
    ASSERT_TRUE(listShows(u"Bob"_s, u"archived"_s));

    QSignalSpy opened(book, &ui::OrderBookWindow::orderOpened);
    // Taken after archiving, since the reload may have moved the row.
    const QModelIndex index = list()->model()->index(rowOf(u"Bob"_s), Column::Basket);
    const QPoint at = list()->visualRect(index).center();
    // A merchant's double-click begins with an ordinary click, so one is sent first at the same
    // point.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(opened.count(), 0); // Merchant Viewing reads only the live file
    auto* dialog = book->findChild<QDialog*>(u"ArchivedOrder"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* view = dialog->findChild<QPlainTextEdit*>(u"OrderView"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    const QString text = view->toPlainText();
    // The sums must add up: 2 × 9.99 is 19.98, and with 5.50 for the Gadget the subtotal is 25.48.
    for (const QString& shown : {u"Order Bob of Toys"_s, u"1 Main St"_s, u"Springfield"_s, u"Paid by Visa"_s,
                                 u"Widget: 2 × 9.99 = 19.98"_s, u"Gadget: 1 × 5.50 = 5.50"_s, u"Subtotal: 25.48"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    // Compared with the list's own cell and not a fixed figure, so the dialog and the list have to
    // agree.
    EXPECT_TRUE(text.contains(u"Total: "_s + cell(rowOf(u"Bob"_s), Column::Total))) << text.toStdString();
}

} // namespace
