#include "../asphost/hostfixture.h"
#include "../desktop/mailcatcher.h"
#include "../orders/demoorder.h"
#include "../orders/fakestore.h"
#include "desktop/printer.h"
#include "mainwindow/statusline.h"
#include "mainwindow/twips.h"
#include "orders/orderviewer.h"
#include "sitegen/storefront.h"
#include "storecomponent/storecomponent.h"
#include "storefrontshopper.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace kiv;
using namespace Qt::StringLiterals;

namespace {

const QString kHeader = QStringLiteral("ITEMS BOUGHT       QUANTITY");

QStringList entriesOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

class MerchantViewing : public WindowFixture
{
protected:
    FakeStoreData store = bobsStore();
    bool storeInstalled = true;

    void registerComponents(platform::ObjectFactory& objects) override
    {
        if (storeInstalled)
            registerFakeStore(objects, store);
    }

    void openShop()
    {
        winDir.copyFixture(QStringLiteral("orders/kivadmin.ini"), QStringLiteral("kivadmin.ini"));
        winDir.copyFixture(QStringLiteral("orders/Toys"), QStringLiteral("Toys"));
        open();
    }

    // Picks an entry from the combo box's drop-down list with the mouse, as the merchant does.
    void pick(const char* comboName, const QString& entry)
    {
        auto* box = find<QComboBox>(comboName);
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex item = view->model()->index(index, 0);
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        ASSERT_EQ(box->currentText(), entry);
    }

    void typeName(const QString& text)
    {
        QLineEdit* edit = find<QComboBox>("namer")->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QString text(const char* box) const { return find<QLineEdit>(box)->text(); }
    QStringList entries(const char* list) const { return entriesOf(find<QListWidget>(list)); }
};

// The page over the real store component, on the demo shop it made.
class MerchantViewingDemoShop : public MerchantViewing
{
protected:
    void registerComponents(platform::ObjectFactory& objects) override
    {
        store::registerStoreComponent(objects, *services);
        makeDemoOrder(objects);
    }
};

// A shopper's road through the generated storefront of the demo market, run by the page host as
// storevane serve runs it, over the same Windows directory as the window that opens afterwards.
class MerchantViewingShopperRoad : public MerchantViewing
{
protected:
    TempFolder site;

    void registerComponents(platform::ObjectFactory& objects) override
    {
        store::registerStoreComponent(objects, *services);
    }

    void shop(const QString& name)
    {
        makeDemoStorefront(settings, site.path());
        ASSERT_FALSE(HasFatalFailure());
        shopTheStorefront(settings, site.path(), name);
    }
};

} // namespace

TEST_F(MerchantViewing, ControlsAtTheirPlacesWithCaptionsAndTips)
{
    openShop();
    QWidget* page = window->page(0);
    struct Expected
    {
        const char* name;
        int left, top, width, height;
    };
    for (const Expected& e : {Expected {"Market", 2640, 120, 2655, 315}, Expected {"namer", 1200, 600, 5415, 315},
                              Expected {"address", 1200, 960, 5415, 285}, Expected {"zip", 3960, 1320, 855, 285},
                              Expected {"Command4", 5640, 1680, 975, 255}, Expected {"items", 480, 3120, 2535, 1425},
                              Expected {"List3", 5280, 3120, 1335, 1425}, Expected {"Text5", 5280, 4560, 1335, 285},
                              Expected {"Text1", 5280, 5640, 1335, 285}, Expected {"Command7", 600, 5640, 1575, 255},
                              Expected {"Command6", 2400, 5640, 1695, 255}}) {
        auto* widget = find<QWidget>(e.name);
        EXPECT_EQ(widget->parentWidget(), page) << e.name;
        EXPECT_EQ(widget->geometry(), ui::twipsRect(page, e.left, e.top, e.width, e.height)) << e.name;
    }
    EXPECT_EQ(find<QPushButton>("Command4")->text(), QStringLiteral("EMAIL"));
    EXPECT_EQ(find<QPushButton>("Command7")->text(), QStringLiteral("Print"));
    EXPECT_EQ(find<QPushButton>("Command6")->text(), QStringLiteral("Delete "));
    EXPECT_EQ(find<QWidget>("Command7")->toolTip(), QStringLiteral("Print the order"));
    EXPECT_EQ(find<QWidget>("Command6")->toolTip(), QStringLiteral("Delete the order"));
    EXPECT_EQ(find<QWidget>("namer")->toolTip(), QStringLiteral("Select the name"));
    EXPECT_EQ(find<QWidget>("Market")->toolTip(), QStringLiteral("Select the market"));
    QStringList captions;
    for (const QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        captions << label->text();
    EXPECT_EQ(captions,
              (QStringList {"MARKET:", "NAME:", "ADDRESS:", "CC NUMBER:", "ITEM", "QUANTITY", "IND. $", "TOTAL $",
                            "SUBTOTAL:", "SHIPPING:", "TAX:", "TOTAL:"}));
}

TEST_F(MerchantViewing, PickingMarketAndName_ShowsAddressBlockRowsInUpperCaseAndSums)
{
    openShop();
    pick("Market", "Toys");
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), (QStringList {"Bob", "Alice", "Carol"}));
    EXPECT_TRUE(find<QComboBox>("namer")->currentText().isEmpty());
    pick("namer", "Bob");
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
    EXPECT_EQ(text("town"), QStringLiteral("Springfield"));
    EXPECT_EQ(text("state"), QStringLiteral("CA"));
    EXPECT_EQ(text("zip"), QStringLiteral("90210"));
    EXPECT_EQ(text("country"), QStringLiteral("USA"));
    EXPECT_EQ(text("phone"), QStringLiteral("555-0100"));
    EXPECT_EQ(text("email"), QStringLiteral("bob@example.com"));
    EXPECT_EQ(text("paymenttype"), QStringLiteral("Visa"));
    EXPECT_EQ(text("ccnumber"), QStringLiteral("4111111111111111"));
    EXPECT_EQ(text("expiration"), QStringLiteral("12/29"));
    EXPECT_EQ(entries("items"), (QStringList {"WIDGET", "GADGET", "GIZMO"})); // no header: Change was not raised
    EXPECT_EQ(entries("List1"), (QStringList {"2", "1", "4"}));
    EXPECT_EQ(entries("List2"), (QStringList {"9.99", "5.5", "0.25"}));
    EXPECT_EQ(entries("List3"), (QStringList {"19.98", "5.5", "1"}));
    EXPECT_EQ(text("Text5"), QLocale().toString(40));
    EXPECT_EQ(text("Text4"), QStringLiteral("Ground"));
    EXPECT_EQ(text("Text3"), QStringLiteral("5.00"));
    EXPECT_EQ(text("Text2"), QLocale().toString(2));
    EXPECT_EQ(text("Text1"), QLocale().toString(47));
}

TEST_F(MerchantViewing, ComponentUnregistered_FillsBoxesEmptyRowsAndNoSums)
{
    storeInstalled = false;
    openShop();
    pick("Market", "Toys");
    find<QLineEdit>("Text5")->setText(QStringLiteral("99"));
    pick("namer", "Bob");
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
    EXPECT_EQ(text("Text3"), QStringLiteral("5.00"));
    for (const char* list : {"items", "List1", "List2", "List3"})
        EXPECT_EQ(entries(list), (QStringList {"", "", ""})) << list;
    EXPECT_TRUE(text("Text5").isEmpty());
    EXPECT_TRUE(text("Text2").isEmpty());
    EXPECT_TRUE(text("Text1").isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MerchantViewing, PickingMarketAgain_EmptiesEveryBoxSubtotalToo)
{
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    ASSERT_FALSE(text("Text5").isEmpty());
    pick("Market", "Empty");
    for (const char* box : {"address", "town", "state", "zip", "country", "phone", "email", "paymenttype", "ccnumber",
                            "expiration", "Text5", "Text4", "Text3", "Text2", "Text1"})
        EXPECT_TRUE(text(box).isEmpty()) << box;
    for (const char* list : {"items", "List1", "List2", "List3"})
        EXPECT_TRUE(entries(list).isEmpty()) << list;
    EXPECT_EQ(find<QComboBox>("namer")->count(), 0);
    EXPECT_TRUE(find<QComboBox>("namer")->currentText().isEmpty());
}

TEST_F(MerchantViewing, TypingName_ListsHeaderAndLinesOfNameNowTypedOnly)
{
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    store.calls.clear();
    typeName(QStringLiteral("Bo"));
    EXPECT_EQ(entries("items"), (QStringList {kHeader, "Bo line one", "Bo line two"}));
    EXPECT_TRUE(text("address").isEmpty());
    typeName(QStringLiteral("Bob"));
    EXPECT_EQ(entries("items"), (QStringList {kHeader, "Widget:2:9.99", "Gadget:1:5.5", "Gizmo:4:0.25"}));
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
    // The typed-name view leaves the other lists and the sums, and never asks the store component.
    EXPECT_EQ(entries("List1"), (QStringList {"2", "1", "4"}));
    EXPECT_EQ(text("Text5"), QLocale().toString(40));
    EXPECT_TRUE(store.calls.isEmpty());
}

TEST_F(MerchantViewing, TypedTexts_StayAsTypedAndReturnRunsNoClick)
{
    openShop();
    pick("Market", "Toys");
    store.calls.clear();
    QLineEdit* name = find<QComboBox>("namer")->lineEdit();
    name->setFocus();
    QTest::keyClicks(name, "B");
    // Not completed to the listed "Bob": Print and Delete act on the name shown beside B's lines.
    EXPECT_EQ(name->text(), QStringLiteral("B"));
    EXPECT_EQ(entries("items"), (QStringList {kHeader, "Bee line"}));
    QTest::keyClicks(name, "ob");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(entries("items"), (QStringList {kHeader, "Widget:2:9.99", "Gadget:1:5.5", "Gizmo:4:0.25"}));
    EXPECT_TRUE(entries("List1").isEmpty());
    EXPECT_TRUE(store.calls.isEmpty());
    QLineEdit* market = find<QComboBox>("Market")->lineEdit();
    market->setFocus();
    market->selectAll();
    QTest::keyClicks(market, "Empty");
    QTest::keyClick(market, Qt::Key_Return);
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), (QStringList {"Bob", "Alice", "Carol"}));
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
}

TEST_F(MerchantViewing, Print_WithoutPrinter_SavesPdfAndSaysWhere)
{
    if (desktop::hasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed; a test never prints on paper";
    TempFolder prints;
    settings.printFolder = prints.path();
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    for (const char* list : {"items", "List1", "List2"})
        find<QListWidget>(list)->setCurrentRow(1);
    click("Command7");
    const QStringList files = QDir(prints.path()).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(prints.file(files[0]))) << dialogs.messages[0].toStdString();

    // The printed text, read back from the PDF in its layout: the page's boxes in print-out order.
    // Runs of blanks are folded, since a PDF keeps positions rather than spaces; the layer's tests
    // count them.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/test installs it)";
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-layout"), prints.file(files[0]), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    QStringList printed;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n')) {
        // Compatibility forms fold the ligatures ("ﬁ") that the font's shaping may print.
        const QString folded = line.normalized(QString::NormalizationForm_KC).simplified();
        if (!folded.isEmpty())
            printed << folded;
    }
    const auto row = [this](const char* list) { return find<QListWidget>(list)->item(1)->text(); };
    QStringList expected {"Toys",
                          "Bob",
                          "1 Main St",
                          "Springfield",
                          "CA",
                          "90210",
                          "USA",
                          "555-0100",
                          "bob@example.com",
                          "4111111111111111",
                          "Visa",
                          "12/29",
                          QString(row("items") + u' ' + row("List1") + u' ' + row("List2")).simplified(),
                          text("Text5"),
                          text("Text3"),
                          text("Text2"),
                          text("Text1")};
    expected.removeAll(QString());
    EXPECT_EQ(printed, expected);
}

TEST_F(MerchantViewing, Delete_RemovesBasketFromNamer)
{
    store.onRemoveBasket = [this](const QString& name, const QString& market) {
        if (name == u"Bob" && market == u"Toys")
            winDir.write(QStringLiteral("kivadmin.ini"),
                         "[markets]\r\n1=Toys\r\n[Toys]\r\nToys1=Alice\r\nToys2=Carol\r\n");
    };
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    dialogs.confirmations = {true};
    click("Command6");
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0], QStringLiteral("Delete the order of “Bob” in “Toys”?"));
    EXPECT_TRUE(store.calls.contains(QStringLiteral("rembask|Bob|Toys")));
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), (QStringList {"Alice", "Carol"}));
    EXPECT_TRUE(find<QComboBox>("namer")->currentText().isEmpty());
    EXPECT_TRUE(text("address").isEmpty());
    EXPECT_TRUE(entries("items").isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(window->statusLine()->text().startsWith(QStringLiteral("The ")))
        << window->statusLine()->text().toStdString();
    EXPECT_TRUE(window->statusLine()->text().contains(QStringLiteral("“Bob” in “Toys” was deleted")));
}

TEST_F(MerchantViewing, Delete_AnsweredNo_DeletesNothingAndLeavesThePage)
{
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    click("Command6");
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(store.calls.contains(QStringLiteral("rembask|Bob|Toys")));
    EXPECT_EQ(find<QComboBox>("namer")->currentText(), QStringLiteral("Bob"));
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
}

TEST_F(MerchantViewing, Delete_WithConfirmationsOff_DeletesAtOnce)
{
    settings.confirmDeletes = 0;
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    click("Command6");
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(store.calls.contains(QStringLiteral("rembask|Bob|Toys")));
}

TEST_F(MerchantViewing, Delete_ComponentUnregistered_SaysSoAndRereadsPage)
{
    storeInstalled = false;
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    dialogs.confirmations = {true};
    click("Command6");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("not installed"))) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("“Bob” was not deleted")));
    EXPECT_EQ(window->statusLine()->text(), dialogs.messages[0]);
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), (QStringList {"Bob", "Alice", "Carol"}));
    EXPECT_TRUE(text("address").isEmpty());
}

TEST_F(MerchantViewing, Email_HandsMailtoAndAddressToMailProgram)
{
    openShop();
    pick("Market", "Toys");
    pick("namer", "Bob");
    click("Command4"); // no mail program answers offscreen: the merchant is told, with the address
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("No mail program")));
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("bob@example.com")));
    MailCatcher catcher;
    click("Command4");
    find<QLineEdit>("email")->setText(QString());
    click("Command4");
    EXPECT_EQ(catcher.urls, (QStringList {"mailto:bob@example.com", "mailto:"}));
    EXPECT_EQ(dialogs.messages.size(), 1) << "a mail program that takes the address is not reported";
}

TEST_F(MerchantViewingDemoShop, PickingMarketAndName_ShowsWhatTheComponentAnswers_DeleteRemovesName)
{
    open();
    pick("Market", "Toys");
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), QStringList {"Bob"});
    pick("namer", "Bob");
    EXPECT_EQ(text("address"), QStringLiteral("1 Main St"));
    EXPECT_EQ(text("country"), QStringLiteral("USA"));
    EXPECT_EQ(entries("items"), (QStringList {"WIDGET", "GADGET"}));
    EXPECT_EQ(entries("List1"), (QStringList {"2", "3"}));
    EXPECT_EQ(entries("List2"), (QStringList {"9.99", "2.50"}));
    EXPECT_EQ(entries("List3"), (QStringList {"19.98", "7.50"}));
    EXPECT_EQ(text("Text5"), QLocale().toString(27.48, 'g', 15));
    EXPECT_EQ(text("Text2"), QLocale().toString(1.9923, 'g', 15));
    EXPECT_EQ(text("Text1"), QLocale().toString(34.47, 'g', 15));
    dialogs.confirmations = {true};
    click("Command6");
    EXPECT_EQ(find<QComboBox>("namer")->count(), 0);
    EXPECT_TRUE(entries("items").isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MerchantViewingShopperRoad, AnOrderPlacedThroughTheStorefront_ShowsAsTheOrderViewReadsIt)
{
    shop(QStringLiteral("Zoe"));
    ASSERT_FALSE(HasFatalFailure());
    open();
    pick("Market", "Toys");
    EXPECT_EQ(entriesOf(find<QComboBox>("namer")), QStringList {"Zoe"});
    pick("namer", "Zoe");

    // What storevane order Toys Zoe prints: the same viewer over the same files.
    const auto view = orders::OrderViewer(services->reader(), services->objects()).fullView(u"Toys"_s, u"Zoe"_s);
    ASSERT_TRUE(view);
    const orders::OrderBoxes& boxes = view->boxes;
    EXPECT_EQ(boxes,
              (orders::OrderBoxes {u"9 Harbour Lane"_s, u"Portsmouth"_s, u"CA"_s, u"03801"_s, u"USA"_s,
                                   u"zoe@example.com"_s, u"555-0142"_s, u"4111111111111111"_s, u"11/30"_s,
                                   u"creditcard"_s, u"5.00"_s, u"Ground"_s}));
    const std::pair<const char*, QString> shown[] = {
        {"address", boxes.address},       {"town", boxes.town},
        {"state", boxes.state},           {"zip", boxes.zip},
        {"country", boxes.country},       {"email", boxes.email},
        {"phone", boxes.phone},           {"ccnumber", boxes.ccnumber},
        {"expiration", boxes.expiration}, {"paymenttype", boxes.paymentType},
        {"Text3", boxes.shipping},        {"Text4", boxes.shipType},
        {"Text5", view->subtotal},        {"Text2", view->tax},
        {"Text1", view->total},
    };
    for (const auto& [box, value] : shown)
        EXPECT_EQ(text(box), value) << box;
    EXPECT_EQ(text("Text5"), QLocale().toString(44.48, 'g', 15));
    EXPECT_EQ(text("Text2"), QLocale().toString(3.2248, 'g', 15));
    EXPECT_EQ(text("Text1"), QLocale().toString(52.70, 'g', 15)); // to the cent, as the component sums

    ASSERT_EQ(view->rows.size(), 2u);
    EXPECT_EQ(view->rows[0], (orders::OrderRow {u"WIDGET"_s, u"2"_s, u"9.99"_s, u"19.98"_s}));
    EXPECT_EQ(view->rows[1], (orders::OrderRow {u"GADGET"_s, u"1"_s, u"24.50"_s, u"24.50"_s}));
    QStringList items, quantities, prices, totals;
    for (const orders::OrderRow& row : view->rows) {
        items << row.item;
        quantities << row.quantity;
        prices << row.unitPrice;
        totals << row.lineTotal;
    }
    EXPECT_EQ(entries("items"), items);
    EXPECT_EQ(entries("List1"), quantities);
    EXPECT_EQ(entries("List2"), prices);
    EXPECT_EQ(entries("List3"), totals);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
