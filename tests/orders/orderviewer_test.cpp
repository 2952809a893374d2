#include "fakestore.h"
#include "orders/orderviewer.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace kiv;
using orders::OrderRow;

namespace {

const QString kToys = QStringLiteral("Toys");
const QString kBob = QStringLiteral("Bob");

struct OrderViewerFixture : ::testing::Test
{
    TempFolder folder;
    platform::ProfileReader reader {platform::CodePage(), [this] { return folder.path(); }};
    platform::ObjectFactory objects;
    FakeStoreData store = bobsStore();

    OrderViewerFixture()
    {
        folder.copyFixture(QStringLiteral("orders/kivadmin.ini"), QStringLiteral("kivadmin.ini"));
        folder.copyFixture(QStringLiteral("orders/Toys"), kToys);
    }

    orders::OrderViewer viewer(QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        return orders::OrderViewer(reader, objects, locale);
    }
};

} // namespace

TEST_F(OrderViewerFixture, BasketNames_InRegistryOrderUpToFirstGap)
{
    EXPECT_EQ(viewer().basketNames(kToys), (QStringList {"Bob", "Alice", "Carol"}));
    EXPECT_TRUE(viewer().basketNames(QStringLiteral("Empty")).isEmpty());
}

TEST_F(OrderViewerFixture, FullView_FillsBoxesRowsInUpperCaseAndSums)
{
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, kBob).value();
    EXPECT_EQ(view.boxes.address, QStringLiteral("1 Main St"));
    EXPECT_EQ(view.boxes.town, QStringLiteral("Springfield"));
    EXPECT_EQ(view.boxes.state, QStringLiteral("CA"));
    EXPECT_EQ(view.boxes.zip, QStringLiteral("90210"));
    EXPECT_EQ(view.boxes.country, QStringLiteral("USA"));
    EXPECT_EQ(view.boxes.email, QStringLiteral("bob@example.com"));
    EXPECT_EQ(view.boxes.phone, QStringLiteral("555-0100"));
    EXPECT_EQ(view.boxes.ccnumber, QStringLiteral("4111111111111111"));
    EXPECT_EQ(view.boxes.expiration, QStringLiteral("12/29"));
    EXPECT_EQ(view.boxes.paymentType, QStringLiteral("Visa"));
    EXPECT_EQ(view.boxes.shipping, QStringLiteral("5.00"));
    EXPECT_EQ(view.boxes.shipType, QStringLiteral("Ground"));
    EXPECT_EQ(view.subtotal, QStringLiteral("40"));
    EXPECT_EQ(view.total, QStringLiteral("47")); // 42 with tax + 5.00 shipping
    EXPECT_EQ(view.tax, QStringLiteral("2")); // 0.05 × 40
    EXPECT_EQ(view.rows,
              (std::vector<OrderRow> {
                  {"WIDGET", "2", "9.99", "19.98"}, {"GADGET", "1", "5.5", "5.5"}, {"GIZMO", "4", "0.25", "1"}}));
}

TEST_F(OrderViewerFixture, FullView_CallsInOrderWithLineNumberUnchangedByComponent)
{
    store.changesLineNumber = true;
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, kBob).value();
    ASSERT_EQ(view.rows.size(), 3u);
    EXPECT_EQ(view.rows[2].item, QStringLiteral("GIZMO"));
    const QStringList expected {
        "TOTALER|Bob|Toys",    "listtax|Bob|Toys",    "TOTALER|Bob|Toys",   "ListItem|Bob|1|Toys",
        "listquan|Bob|1|Toys", "listpric|Bob|1|Toys", "listtot|Bob|1|Toys", "ListItem|Bob|2|Toys",
        "listquan|Bob|2|Toys", "listpric|Bob|2|Toys", "listtot|Bob|2|Toys", "ListItem|Bob|3|Toys",
        "listquan|Bob|3|Toys", "listpric|Bob|3|Toys", "listtot|Bob|3|Toys",
    };
    EXPECT_EQ(store.calls, expected);
}

TEST_F(OrderViewerFixture, FullView_ComponentMissing_FillsBoxesAndOneEmptyRowPerItemLine)
{
    const auto view = viewer().fullView(kToys, kBob).value();
    EXPECT_EQ(view.boxes.address, QStringLiteral("1 Main St"));
    EXPECT_EQ(view.boxes.shipping, QStringLiteral("5.00"));
    EXPECT_EQ(view.rows, std::vector<OrderRow>(3));
    EXPECT_TRUE(view.subtotal.isEmpty());
    EXPECT_TRUE(view.tax.isEmpty());
    EXPECT_TRUE(view.total.isEmpty());
}

TEST_F(OrderViewerFixture, FullView_FailingLineOperation_GivesEmptyCellNotRowAbove)
{
    store.failing = {"listquan 2", "ListItem 1"};
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, kBob).value();
    EXPECT_EQ(view.rows,
              (std::vector<OrderRow> {
                  {"", "2", "9.99", "19.98"}, {"GADGET", "", "5.5", "5.5"}, {"GIZMO", "4", "0.25", "1"}}));
}

TEST_F(OrderViewerFixture, FullView_FailingSums_LeaveTheirBoxesEmpty)
{
    store.failing = {"TOTALER", "listtax"};
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, kBob).value();
    EXPECT_TRUE(view.subtotal.isEmpty());
    EXPECT_TRUE(view.tax.isEmpty());
    EXPECT_TRUE(view.total.isEmpty());
    EXPECT_EQ(view.rows.size(), 3u);
}

TEST_F(OrderViewerFixture, FullView_SumAnsweredAsTextThatIsNoNumber_LeavesItEmpty)
{
    store.subtotal = QStringLiteral("lots");
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, kBob).value();
    EXPECT_TRUE(view.subtotal.isEmpty());
    EXPECT_TRUE(view.tax.isEmpty());
    EXPECT_EQ(view.total, QStringLiteral("47"));
}

TEST_F(OrderViewerFixture, FullView_NoItemLinesEmptyShipping_SumsInLocaleButNoTotal)
{
    store.subtotal = 25.0;
    registerFakeStore(objects, store);
    const auto view
        = viewer(QLocale(QLocale::German, QLocale::Germany)).fullView(kToys, QStringLiteral("Alice")).value();
    EXPECT_EQ(view.boxes.address, QStringLiteral("2 Elm St"));
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.subtotal, QStringLiteral("25"));
    EXPECT_EQ(view.tax, QStringLiteral("2,5")); // "0.1" as the store component writes it, × 25
    EXPECT_TRUE(view.total.isEmpty());
}

TEST_F(OrderViewerFixture, FullView_EmptyName_GivesNothingAndCallsNothing)
{
    registerFakeStore(objects, store);
    EXPECT_FALSE(viewer().fullView(kToys, QString()).has_value());
    EXPECT_FALSE(viewer().typedNameView(kToys, QString()).has_value());
    EXPECT_TRUE(store.calls.isEmpty());
}

TEST_F(OrderViewerFixture, FullView_UnknownNameOrMarket_GivesEmptyBoxes)
{
    const auto view = viewer().fullView(QStringLiteral("Nowhere"), kBob).value();
    EXPECT_EQ(view.boxes, orders::OrderBoxes {});
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(OrderViewerFixture, TypedNameView_ListsHeaderAndRawLinesOfNameNowTypedOnly)
{
    registerFakeStore(objects, store);
    const auto viewer = this->viewer();
    const QString header = QStringLiteral("ITEMS BOUGHT       QUANTITY");
    EXPECT_EQ(viewer.typedNameView(kToys, QStringLiteral("B"))->items, (QStringList {header, "Bee line"}));
    EXPECT_EQ(viewer.typedNameView(kToys, QStringLiteral("Bo"))->items,
              (QStringList {header, "Bo line one", "Bo line two"}));
    const auto bob = viewer.typedNameView(kToys, kBob).value();
    EXPECT_EQ(bob.items, (QStringList {header, "Widget:2:9.99", "Gadget:1:5.5", "Gizmo:4:0.25"}));
    EXPECT_EQ(bob.boxes.email, QStringLiteral("bob@example.com"));
    EXPECT_EQ(viewer.typedNameView(kToys, QStringLiteral("Bobby"))->items, QStringList {header});
    EXPECT_TRUE(store.calls.isEmpty());
}

TEST_F(OrderViewerFixture, MarketTextNamingAPath_ReadsNoFileOutsideWindowsDirectory)
{
    TempFolder outside;
    outside.copyFixture(QStringLiteral("orders/Toys"), QStringLiteral("Toys"));
    folder.copyFixture(QStringLiteral("orders/Toys"), QStringLiteral("sub/Toys"));
    for (const QString& market :
         {outside.file(kToys), QStringLiteral("sub/Toys"), QStringLiteral("../Toys"), QStringLiteral("..")}) {
        EXPECT_EQ(orders::readOrderRecord(reader, market, kBob).value().boxes, orders::OrderBoxes {})
            << market.toStdString();
    }
}

TEST_F(OrderViewerFixture, FullView_NoShippingCost_NoTotalAndTheSumWithTaxNotAsked)
{
    registerFakeStore(objects, store);
    const auto view = viewer().fullView(kToys, QStringLiteral("Alice")).value();
    EXPECT_TRUE(view.total.isEmpty());
    EXPECT_FALSE(store.calls.contains(QStringLiteral("listtax|Alice|Toys")));
    EXPECT_TRUE(store.calls.contains(QStringLiteral("TOTALER|Alice|Toys")));
}
