/*
 * Exercises the order book window from the button that opens it to the export of its rows. Most
 * tests start from the fixture's shop of two markets, where the book lists Bob, Alice and Carol of
 * Toys and then Dora of Books, and they identify rows by basket name because sorting and filtering
 * move them. Sorting, filtering and opening a row take effect at once and are checked directly,
 * while changes to the files on disk reach the list later and are waited for. Totals are compared
 * with what the main window's page shows for the same order, so the two views cannot drift apart
 * unnoticed.
 */
#include "mainwindow/statusline.h"
#include "mainwindow/tabstrip.h"
#include "mainwindow/twips.h"
#include "orderbook/orderexport.h"
#include "orderbookwindowfixture.h"
#include "storefrontshopper.h"

#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Pins the button's place, size and caption in the main window, and checks that it fits under
// Print without leaving the page.
TEST_F(OrderBookWindowTest, Button_BelowPrintAtItsTwipsWithCaptionAndTip)
{
    openShop();
    QWidget* page = window->page(0);
    auto* button = find<QPushButton>("Command27");
    EXPECT_EQ(button->parentWidget(), page);
    // Twips are 1440 to the inch. Print starts at 5640 and is 255 high, so it ends at 5895 and
    // leaves 105 twips above this button at 6000.
    EXPECT_EQ(button->geometry(), ui::twipsRect(page, 600, 6000, 1575, 255));
    EXPECT_EQ(button->text(), u"Order Book"_s);
    EXPECT_FALSE(button->toolTip().isEmpty());
    // Below Print, which keeps its place.
    EXPECT_EQ(find<QWidget>("Command7")->geometry(), ui::twipsRect(page, 600, 5640, 1575, 255));
    // A rectangle's bottom is its last row of pixels, so being greater than it means that the two
    // buttons share none.
    EXPECT_GT(button->geometry().top(), find<QWidget>("Command7")->geometry().bottom());
    EXPECT_LE(button->geometry().bottom(), page->height());
}

// The book window is made on the first press, reused while it is open and let go when it is
// closed.
TEST_F(OrderBookWindowTest, Pressed_OpensOneWindowOfItsOwnAndRaisesItWhenPressedAgain)
{
    openShop();
    ASSERT_EQ(window->orderBook(), nullptr);
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isWindow());
    EXPECT_EQ(book->parentWidget(), nullptr); // not kept above the main window
    EXPECT_EQ(book->objectName(), u"OrderBook"_s);
    EXPECT_EQ(book->windowTitle(), u"Order Book"_s);

    // Minimized first, so that the second press has something to undo. It must bring back the same
    // window and not make another.
    book->showMinimized();
    click("Command27");
    EXPECT_EQ(window->orderBook(), book);
    EXPECT_FALSE(book->isMinimized());
    int opened = 0;
    // Counts all the top-level windows of the application by object name, so a second book window
    // would be found even if the main window did not know of it.
    for (const QWidget* top : QApplication::topLevelWidgets())
        opened += top->objectName() == u"OrderBook" ? 1 : 0;
    EXPECT_EQ(opened, 1);

    // Closed, it is gone; pressed again, it opens afresh.
    book->close();
    // The window may be destroyed only after the event loop has run, hence the wait. The main
    // window must then return null and not a pointer to the closed window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->orderBook() == nullptr; }, kFollowTimeoutMs));
    ASSERT_NE(openBook(), nullptr);
}

// Checks the list column by column as the book opens, before any sort or filter. The same position
// in each column belongs to the same basket, so the third entries all describe Carol.
TEST_F(OrderBookWindowTest, TwoMarkets_OneRowPerBasketWithEveryColumn)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    QStringList headers;
    for (int section = 0; section < list()->model()->columnCount(); ++section)
        headers << list()->model()->headerData(section, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              (QStringList {"Market", "Basket", "State", "Placed", "Lines", "Total", "Town", "E-mail", "First seen",
                            "Last seen"}));
    // Markets come one after the other, each with its baskets together. This is the book's own
    // order, to which sorting returns.
    EXPECT_EQ(column(Column::Market), (QStringList {"Toys", "Toys", "Toys", "Books"}));
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Alice", "Carol", "Dora"}));
    EXPECT_EQ(column(Column::State), (QStringList {"placed", "open", "open", "placed"}));
    EXPECT_EQ(column(Column::Placed), (QStringList {"yes", "no", "no", "yes"}));
    // Carol's basket has no item lines and is listed all the same.
    EXPECT_EQ(column(Column::Lines), (QStringList {"2", "1", "0", "1"}));
    EXPECT_EQ(column(Column::Town), (QStringList {"Springfield", "", "Shelbyville", "Ogdenville"}));
    EXPECT_EQ(column(Column::Email), (QStringList {"bob@example.com", "", "carol@example.com", "dora@example.com"}));
    // The total as Merchant Viewing shows it for the same order.
    EXPECT_EQ(column(Column::Total),
              (QStringList {viewedTotal(u"Toys"_s, u"Bob"_s), viewedTotal(u"Toys"_s, u"Alice"_s),
                            viewedTotal(u"Toys"_s, u"Carol"_s), viewedTotal(u"Books"_s, u"Dora"_s)}));
    // Two blank totals would also compare equal above, so Bob's must be shown to have a value.
    EXPECT_FALSE(cell(0, Column::Total).isEmpty());
    EXPECT_TRUE(cell(1, Column::Total).isEmpty()); // no shipping: no total, as on the page
    // These two depend on when the test runs, so only their presence can be checked.
    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(cell(row, Column::FirstSeen).isEmpty()) << row;
        EXPECT_FALSE(cell(row, Column::LastSeen).isEmpty()) << row;
    }
    // Read through the property, which spares the test from knowing the widget's class.
    EXPECT_EQ(inBook<QWidget>("OrderCount")->property("text").toString(), u"4 of 4 orders listed"_s);
}

// Clicks on one header go round in three steps: ascending, descending, then unsorted. A click on
// another header starts again at ascending.
TEST_F(OrderBookWindowTest, HeaderClicks_SortByThatColumnBothWaysThenBackToTheBooksOrder)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    // Alice has no town and comes first, followed by Ogdenville, Shelbyville and Springfield.
    clickHeader(Column::Town);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Alice", "Dora", "Carol", "Bob"}));
    clickHeader(Column::Town);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Carol", "Dora", "Alice"}));
    // The third click on the same header lifts the sort, which gives the order the book opened
    // with.
    clickHeader(Column::Town);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Alice", "Carol", "Dora"}));

    clickHeader(Column::Total); // unknown first, then by amount
    EXPECT_EQ(column(Column::Basket), (QStringList {"Alice", "Carol", "Bob", "Dora"}));
    clickHeader(Column::Placed); // equal rows keep the book's order
    EXPECT_EQ(column(Column::Basket), (QStringList {"Alice", "Carol", "Bob", "Dora"}));
    // Descending is not the ascending list read backwards. The placed orders come first, but Bob
    // stays before Dora and Alice before Carol, as in the book; a plain reversal would give Dora,
    // Bob, Carol, Alice.
    clickHeader(Column::Placed);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Dora", "Alice", "Carol"}));
    // Books sorts before Toys, so Dora leads and the three baskets of Toys keep the book's order
    // behind her.
    clickHeader(Column::Market);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Dora", "Bob", "Alice", "Carol"}));
}

TEST_F(OrderBookWindowTest, SortedAgain_KeepsTheSelectedOrderSelected)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    selectRow(u"Carol"_s);
    clickHeader(Column::Town);
    // The selection is read as orders and not as row numbers, so it can be checked by name after
    // the rows have been put in a new order.
    const auto selected = window->orderBook()->selectedOrders();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].basket, u"Carol"_s);
    // The current row belongs to the same order as well, so the keyboard goes on from there.
    EXPECT_EQ(list()->currentIndex().row(), rowOf(u"Carol"_s));
}

// One filter box set as the merchant sets it, and the baskets listed then.
struct FilterCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // window as their argument.
    void (*set)(ui::OrderBookWindow*);
    // The baskets expected, in the book's order, as these tests do not sort.
    QStringList baskets;
};

// Sends single key presses instead of setting the text, so the box handles them as it does a
// merchant's typing.
void type(ui::OrderBookWindow* book, const char* edit, const QString& text)
{
    QTest::keyClicks(box<QLineEdit>(book, edit), text);
}

// Days are counted from today because the test's baskets are first and last seen on the day it
// runs. A fixed date would stop matching.
void day(ui::OrderBookWindow* book, const char* edit, int daysFromToday)
{
    box<QDateEdit>(book, edit)->setDate(QDate::currentDate().addDays(daysFromToday));
}

class OrderBookFilters : public OrderBookWindowTest, public ::testing::WithParamInterface<FilterCase>
{
};

// Sets the boxes as the case says and compares the rows left with the baskets expected. There is
// no wait, so a filter has to work within the call that changes its box.
TEST_P(OrderBookFilters, BoxSet_ListsTheOrdersItLetsThrough)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    GetParam().set(book);
    EXPECT_EQ(column(Column::Basket), GetParam().baskets);
    // The first number follows the filter, while the second stays at all the orders in the book.
    EXPECT_EQ(inBook<QWidget>("OrderCount")->property("text").toString(),
              u"%1 of 4 orders listed"_s.arg(GetParam().baskets.size()));
}

// The cases mark where each box draws its line. The search ignores case and finds parts of a name,
// town or e-mail, so “shelby” finds Carol in Shelbyville. Since today includes today. A total
// limit leaves out an order without a total: up to 5 lists Carol but not Alice.
INSTANTIATE_TEST_SUITE_P(
    Boxes, OrderBookFilters,
    ::testing::Values(
        FilterCase {"MarketBooks", [](ui::OrderBookWindow* b) { choose(b, "OrderMarket", u"Books"_s); }, {"Dora"}},
        FilterCase {"MarketAllAgain",
                    [](ui::OrderBookWindow* b) {
                        // Narrows the list first, so that going back to all markets has a filter
                        // to lift.
                        choose(b, "OrderMarket", u"Toys"_s);
                        choose(b, "OrderMarket", u"All markets"_s);
                    },
                    {"Bob", "Alice", "Carol", "Dora"}},
        FilterCase {
            "StatePlaced", [](ui::OrderBookWindow* b) { choose(b, "OrderState", u"placed"_s); }, {"Bob", "Dora"}},
        FilterCase {
            "StateOpen", [](ui::OrderBookWindow* b) { choose(b, "OrderState", u"open"_s); }, {"Alice", "Carol"}},
        FilterCase {"StateShippedNone", [](ui::OrderBookWindow* b) { choose(b, "OrderState", u"shipped"_s); }, {}},
        FilterCase {"TextNameWithoutCase", [](ui::OrderBookWindow* b) { type(b, "OrderSearch", u"BO"_s); }, {"Bob"}},
        FilterCase {"TextTown", [](ui::OrderBookWindow* b) { type(b, "OrderSearch", u"shelby"_s); }, {"Carol"}},
        FilterCase {"TextEmail", [](ui::OrderBookWindow* b) { type(b, "OrderSearch", u"dora@"_s); }, {"Dora"}},
        FilterCase {"TextNowhere", [](ui::OrderBookWindow* b) { type(b, "OrderSearch", u"zz"_s); }, {}},
        FilterCase {
            "SinceToday", [](ui::OrderBookWindow* b) { day(b, "OrderSince", 0); }, {"Bob", "Alice", "Carol", "Dora"}},
        FilterCase {"SinceTomorrow", [](ui::OrderBookWindow* b) { day(b, "OrderSince", 1); }, {}},
        FilterCase {"UntilYesterday", [](ui::OrderBookWindow* b) { day(b, "OrderUntil", -1); }, {}},
        FilterCase {"TotalFrom10", [](ui::OrderBookWindow* b) { type(b, "OrderMinTotal", u"10"_s); }, {"Bob", "Dora"}},
        FilterCase {"TotalUpTo5", [](ui::OrderBookWindow* b) { type(b, "OrderMaxTotal", u"5"_s); }, {"Carol"}},
        FilterCase {"TotalFrom30To40",
                    [](ui::OrderBookWindow* b) {
                        // Both limits hold together: from 10 lets Bob and Dora through, and the
                        // narrower range from 30 to 40 leaves only Bob.
                        type(b, "OrderMinTotal", u"30"_s);
                        type(b, "OrderMaxTotal", u"40"_s);
                    },
                    {"Bob"}},
        FilterCase {"TwoBoxes",
                    [](ui::OrderBookWindow* b) {
                        // An order has to pass both boxes. Toys alone gives Bob, Alice and Carol,
                        // placed alone gives Bob and Dora, and only Bob is in both.
                        choose(b, "OrderMarket", u"Toys"_s);
                        choose(b, "OrderState", u"placed"_s);
                    },
                    {"Bob"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// The orders that the actions work on come in the order of the list and not in that of the clicks:
// Dora is clicked first, yet Alice, who stands above her, is first in the result.
TEST_F(OrderBookWindowTest, RowsSelected_AreTheOrdersActionsActOnInTheListsOrder)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    QSignalSpy changed(book, &ui::OrderBookWindow::selectionChanged);
    clickHeader(Column::Basket);
    // Finds the row at the moment of the click, so it works under any sort.
    const auto clickRow = [&](const QString& basket, Qt::KeyboardModifiers keys) {
        const QModelIndex index = list()->model()->index(rowOf(basket), Column::Basket);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, keys, list()->visualRect(index).center());
    };
    clickRow(u"Dora"_s, {});
    // With Control held the click adds Alice to the selection; without it Dora would be dropped.
    clickRow(u"Alice"_s, Qt::ControlModifier);
    // At least one signal per click. More are allowed, as the test does not fix how often one
    // click reports.
    EXPECT_GE(changed.count(), 2);
    const auto selected = book->selectedOrders();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].market, u"Toys"_s);
    EXPECT_EQ(selected[0].basket, u"Alice"_s);
    EXPECT_EQ(selected[1].market, u"Books"_s);
    EXPECT_EQ(selected[1].basket, u"Dora"_s);

    // A filter that hides one leaves the other selected.
    choose(book, "OrderMarket", u"Books"_s);
    // Alice is hidden by the filter and leaves the selection, so an action cannot reach an order
    // the merchant does not see.
    ASSERT_EQ(book->selectedOrders().size(), 1u);
    EXPECT_EQ(book->selectedOrders()[0].basket, u"Dora"_s);
}

// Without a status line the export has nowhere to report to, and it must still write its file.
TEST_F(OrderBookWindowTest, StatusLineSwitchedOff_ExportWritesAndTheWindowHasNoStatusLine)
{
    // Set before the windows open, so that the book window is built without the line.
    settings.statusLine = 0;
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->findChild<ui::StatusLine*>(), nullptr);
    dialogs.files = {winDir.file(u"orders.csv"_s)};
    QTest::mouseClick(inBook<QPushButton>("ExportCsv"), Qt::LeftButton);
    EXPECT_EQ(winDir.read(u"orders.csv"_s).count("\r\n"), 5); // the header and four orders
}

// The list is filtered after each key and widens again when one is taken back.
TEST_F(OrderBookWindowTest, TypingInTheSearchBox_FiltersAtEveryKeystroke)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    auto* search = inBook<QLineEdit>("OrderSearch");
    // Alice is left out although her market, Toys, has an “o”: the market's name is not searched.
    QTest::keyClick(search, Qt::Key_O);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Carol", "Dora"})); // Bob, Carol's town, Dora
    QTest::keyClick(search, Qt::Key_G);
    EXPECT_EQ(column(Column::Basket), QStringList {"Dora"}); // Ogdenville
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Carol", "Dora"}));
}

// Rewrites the files under the open window, first a market's orders and then the registry, and
// expects the list to catch up each time with Dora still selected.
TEST_F(OrderBookWindowTest, OrderFileChanged_ListFollowsWithoutRestartKeepingTheSelection)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    selectRow(u"Dora"_s);

    // A copy to edit, since replace works in place and the shared text has to stay as it is for
    // the other tests.
    QByteArray toys = kToys;
    rewrite(winDir.file(u"Toys"_s), toys.replace("town=Springfield", "town=Capital City"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return cell(rowOf(u"Bob"_s), Column::Town) == u"Capital City"; }, kFollowTimeoutMs));
    // The change to Toys reloads the list, and Dora's row in Books must come through it still
    // selected.
    ASSERT_EQ(book->selectedOrders().size(), 1u);
    EXPECT_EQ(book->selectedOrders()[0].basket, u"Dora"_s);

    // A new basket listed in the registry, and a market added, appear as well.
    QByteArray registry = kRegistry;
    // Both changes go out in one write, so the single wait for Ed's row covers the new market too.
    rewrite(winDir.file(u"kivadmin.ini"_s),
            registry.replace("Toys3=Carol\r\n", "Toys3=Carol\r\nToys4=Ed\r\n")
                .replace("2=Books\r\n", "2=Books\r\n3=Games\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(u"Ed"_s) >= 0; }, kFollowTimeoutMs));
    // Ed is the fourth basket of Toys, so he stands after Carol and before the orders of Books.
    EXPECT_EQ(column(Column::Basket), (QStringList {"Bob", "Alice", "Carol", "Ed", "Dora"}));
    // Games has no orders to list, but the market box must offer it.
    EXPECT_GE(inBook<QComboBox>("OrderMarket")->findText(u"Games"_s), 0);
    EXPECT_EQ(book->selectedOrders()[0].basket, u"Dora"_s);
}

// A filter on a market that no longer exists would leave the list empty with no entry to explain
// it, so the box falls back to its first entry.
TEST_F(OrderBookWindowTest, FilteredByAMarketTheRegistryDrops_ListsEveryMarketAgain)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    choose(window->orderBook(), "OrderMarket", u"Books"_s);
    ASSERT_EQ(column(Column::Basket), QStringList {"Dora"});
    QByteArray registry = kRegistry;
    rewrite(winDir.file(u"kivadmin.ini"_s), registry.replace("2=Books\r\n", ""));
    // The expected rows are Toys complete and Dora gone, which shows both that the registry was
    // read again and that the filter was lifted.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return column(Column::Basket) == QStringList {"Bob", "Alice", "Carol"};
        },
        kFollowTimeoutMs))
        << column(Column::Basket).join(u',').toStdString();
    EXPECT_EQ(inBook<QComboBox>("OrderMarket")->currentIndex(), 0);
}

// Opening a row, by double-click or by Enter, as the merchant does.
enum class Opening
{
    DoubleClick,
    Enter,
};

class OrderBookOpening : public OrderBookWindowTest, public ::testing::WithParamInterface<Opening>
{
};

// Opens Dora's row and checks that the main window comes to its first page with her market,
// basket, address and total filled in.
TEST_P(OrderBookOpening, Row_ShowsThatOrderOnMerchantViewing)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    // Starts from another page, so that the page changing to the first one is an effect of opening
    // the row.
    find<ui::TabStrip>("TabStrip1")->setCurrentIndex(5); // another page in front
    clickHeader(Column::Basket); // the row's place in the list is not the book's
    const int row = rowOf(u"Dora"_s);
    ASSERT_GE(row, 0);
    // The town's cell is used on purpose: a row opens from any of its columns tried here, not just
    // from the basket's name.
    const QModelIndex index = list()->model()->index(row, Column::Town);
    if (GetParam() == Opening::DoubleClick) {
        const QPoint at = list()->visualRect(index).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    } else {
        list()->setFocus();
        // Enter opens the current row, so that has to be set before the key is sent.
        list()->setCurrentIndex(index);
        QTest::keyClick(list(), Qt::Key_Return);
    }
    EXPECT_EQ(window->frontPage(), window->page(0));
    EXPECT_EQ(find<ui::TabStrip>("TabStrip1")->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("Market")->currentText(), u"Books"_s);
    EXPECT_EQ(find<QComboBox>("namer")->currentText(), u"Dora"_s);
    // An index of 0 means that the name is an entry of the Books list. Text merely typed into the
    // box would leave it at -1.
    EXPECT_EQ(find<QComboBox>("namer")->currentIndex(), 0); // picked from the market's list
    EXPECT_EQ(find<QLineEdit>("address")->text(), u"4 Elm St"_s);
    EXPECT_EQ(find<QLineEdit>("town")->text(), u"Ogdenville"_s);
    EXPECT_EQ(find<QLineEdit>("Text1")->text(), viewedTotal(u"Books"_s, u"Dora"_s));
    // Two empty fields would pass the comparison above as well.
    EXPECT_FALSE(find<QLineEdit>("Text1")->text().isEmpty());
    const auto* items = find<QWidget>("items");
    EXPECT_EQ(items->property("count").toInt(), 1); // the full order view: one row per item line, no header
}

INSTANTIATE_TEST_SUITE_P(Ways, OrderBookOpening, ::testing::Values(Opening::DoubleClick, Opening::Enter),
                         [](const ::testing::TestParamInfo<Opening>& info) {
                             return info.param == Opening::DoubleClick ? "DoubleClick" : "Enter";
                         });

// Filters to Toys and sorts by basket, then expects exactly those rows in exactly that order in
// the file.
TEST_F(OrderBookWindowTest, ExportCsv_WritesTheRowsListedInTheirOrderAndSaysSo)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    choose(book, "OrderMarket", u"Toys"_s);
    clickHeader(Column::Basket);
    const QString path = winDir.file(u"out/orders.csv"_s);
    // Creates the folder by writing a file into it, because the export does not make a missing
    // folder itself.
    winDir.write(u"out/old.txt"_s, "folder made");
    dialogs.files = {path};
    QTest::mouseClick(inBook<QPushButton>("ExportCsv"), Qt::LeftButton);

    // The expected bytes are produced by the CSV writer from the rows the model holds, so this
    // comparison tests which rows the window hands over and in what order. The format itself is
    // looked at line by line further down.
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    auto* model = qobject_cast<ui::OrderBookModel*>(list()->model());
    ASSERT_NE(model, nullptr);
    std::vector<orderbook::OrderRow> listed;
    for (int row = 0; row < model->rowCount(); ++row)
        listed.push_back(model->orderAt(row));
    // The positions of the rows to write: all three baskets of Toys, as listed.
    const std::vector<qsizetype> all {0, 1, 2};
    ASSERT_TRUE(orderbook::writeCsv(expected, listed, all).has_value());
    const QByteArray written = winDir.read(u"out/orders.csv"_s);
    EXPECT_EQ(written, expected.data());
    // Splitting at the line feed leaves a carriage return at the end of each line, so only the
    // beginnings are compared. The header and three orders make the four lines needed.
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("market,basket,state,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Toys,Alice,open,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Toys,Bob,placed,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Toys,Carol,open,")) << lines[3].toStdString();
    EXPECT_FALSE(written.contains("Dora"));
    EXPECT_EQ(dialogs.fileTitles, QStringList {"Export the orders listed as CSV"});
    EXPECT_EQ(inBook<ui::StatusLine>("StatusLine")->text(),
              u"3 orders written to “%1”."_s.arg(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Checks that the export follows the state filter as well. The file is one object whose “orders”
// array has an entry for each row listed.
TEST_F(OrderBookWindowTest, ExportJson_WritesTheRowsListed)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    choose(book, "OrderState", u"placed"_s);
    dialogs.files = {winDir.file(u"orders.json"_s)};
    QTest::mouseClick(inBook<QPushButton>("ExportJson"), Qt::LeftButton);
    const QJsonArray orders = QJsonDocument::fromJson(winDir.read(u"orders.json"_s)).object()[u"orders"].toArray();
    // A missing or unreadable file would give an empty array, so this stops the test before the
    // entries are indexed.
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].toObject()[u"basket"].toString(), u"Bob"_s);
    EXPECT_EQ(orders[1].toObject()[u"basket"].toString(), u"Dora"_s);
    EXPECT_EQ(orders[1].toObject()[u"market"].toString(), u"Books"_s);
}

TEST_F(OrderBookWindowTest, ExportCancelledOrRefused_WritesNothingOrSaysWhy)
{
    openShop();
    ASSERT_NE(openBook(), nullptr);
    QTest::mouseClick(inBook<QPushButton>("ExportCsv"), Qt::LeftButton); // no answer queued: Cancel
    EXPECT_TRUE(inBook<ui::StatusLine>("StatusLine")->text().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The folder is missing, so the file cannot be written. The message and the status line must
    // give the same reason, and no file may appear.
    dialogs.files = {winDir.file(u"no such folder/orders.csv"_s)};
    QTest::mouseClick(inBook<QPushButton>("ExportCsv"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(inBook<ui::StatusLine>("StatusLine")->text(), dialogs.messages[0]);
    EXPECT_FALSE(QFile::exists(winDir.file(u"no such folder/orders.csv"_s)));
}

TEST_F(OrderBookWindowTest, EveryBoxNamedAndReachedByTabInOrder)
{
    openShop();
    ui::OrderBookWindow* book = openBook();
    ASSERT_NE(book, nullptr);
    // The order in which Tab should go through the window: the filter boxes, the list, the actions
    // on the orders selected, then the exports. A new box needs its place here.
    const char* const order[]
        = {"OrderMarket",   "OrderState",    "OrderSearch",   "OrderSince",  "OrderUntil",         "OrderMinTotal",
           "OrderMaxTotal", "OrderList",     "OrderNewState", "ChangeState", "OrderHistoryButton", "InvoicePdf",
           "InvoicePrint",  "ArchiveOrders", "RestoreOrders", "ExportCsv",   "ExportJson"};
    // The accessible name is what a screen reader says, so an empty one would leave the box
    // unannounced.
    for (const char* name : order)
        EXPECT_FALSE(inBook<QWidget>(name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(inBook<QWidget>("OrderSearch")->accessibleName(), u"Search"_s);
    EXPECT_EQ(inBook<QWidget>("OrderList")->accessibleName(), u"Orders"_s);
    // The named boxes come in this order in the focus chain (the parts a box is made of between them).
    QStringList chain;
    QWidget* widget = inBook<QWidget>(order[0]);
    // The focus chain is a ring, so the walk ends when it is back at the first box, or sooner once
    // as many names as expected have been gathered.
    do {
        // Compound widgets have inner parts of their own in the chain. They are passed over, so
        // only the order of the named boxes counts.
        if (std::ranges::any_of(order,
                                [&](const char* name) { return widget->objectName() == QLatin1StringView(name); }))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != inBook<QWidget>(order[0]) && chain.size() < qsizetype(std::size(order)));
    QStringList expected;
    for (const char* name : order)
        expected << QString::fromLatin1(name);
    EXPECT_EQ(chain, expected);
}

// A shopper orders through the storefront, run by the page host as storevane serve runs it, while the
// order book is open over the same Windows directory: the order appears in the list.
TEST_F(OrderBookWindowTest, ShopperPlacesAnOrderWhileTheBookIsOpen_ItsRowAppears)
{
    TempFolder site;
    makeDemoStorefront(settings, site.path());
    // A failed assertion inside the helper leaves only the helper, so the test has to check for it
    // and stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    open();
    ASSERT_NE(openBook(), nullptr);
    // The demo storefront starts without orders, so the row found later can only come from the
    // shopper.
    ASSERT_EQ(list()->model()->rowCount(), 0);

    shopTheStorefront(settings, site.path(), u"Zoe"_s);
    ASSERT_FALSE(HasFatalFailure());
    // Waits for the order to be placed and not just for the row, because a basket is listed while
    // it is still being filled and its other columns could be incomplete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowOf(u"Zoe"_s) >= 0 && cell(rowOf(u"Zoe"_s), Column::Placed) == u"yes"; },
                                kFollowTimeoutMs));
    const int row = rowOf(u"Zoe"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(row, Column::Market), u"Toys"_s);
    EXPECT_EQ(cell(row, Column::Town), u"Portsmouth"_s);
    EXPECT_EQ(cell(row, Column::Email), u"zoe@example.com"_s);
    EXPECT_EQ(cell(row, Column::Lines), u"2"_s);
    // The list and the main window's page must arrive at the same total for an order that came in
    // through the storefront, too.
    EXPECT_EQ(cell(row, Column::Total), viewedTotal(u"Toys"_s, u"Zoe"_s));
}

} // namespace
