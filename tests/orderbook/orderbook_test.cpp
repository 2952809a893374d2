#include "orderbook/ordercolumns.h"
#include "orderbookshop.h"
#include "orders/orderviewer.h"

#include <QFile>
#include <QSaveFile>

using namespace kiv;
using orderbook::OrderState;

TEST_F(OrderBookShop, Open_OneRowPerListedBasket_InRegistryOrder)
{
    auto rows = book();
    EXPECT_EQ(rows.refresh(), (QStringList {"Toys", "Books"}));
    // "bob" is Bob again (names match without case); Lost comes after a gap in the list.
    EXPECT_EQ(baskets(rows.rows()), (QStringList {"Bob", "Alice", "Carol", "Dora"}));
    EXPECT_EQ(rows.rows()[3].identity.market, QStringLiteral("Books"));
}

TEST_F(OrderBookShop, Open_PlacedOnlyWithAddressAndPayment)
{
    auto rows = book();
    rows.refresh();
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->state, OrderState::Placed);
    EXPECT_EQ(rowOf(rows.rows(), u"Alice")->state, OrderState::Open); // lines only
    EXPECT_EQ(rowOf(rows.rows(), u"Carol")->state, OrderState::Open); // an address, no payment
    EXPECT_EQ(rowOf(rows.rows(), u"Dora")->state, OrderState::Placed);
}

TEST_F(OrderBookShop, Open_LinesTownEmailFromTheOrderFile)
{
    auto rows = book();
    rows.refresh();
    const auto* bob = rowOf(rows.rows(), u"Bob");
    EXPECT_EQ(bob->lines, 2);
    EXPECT_EQ(bob->town, QStringLiteral("Springfield"));
    EXPECT_EQ(bob->email, QStringLiteral("bob@example.com"));
    EXPECT_EQ(rowOf(rows.rows(), u"Carol")->lines, 0);
}

TEST_F(OrderBookShop, Open_TotalIsTheOrderViewsTotal)
{
    auto rows = book();
    rows.refresh();
    // 19.98 + 5.50 with 5 % tax, rounded by the store component, and 5.00 shipping.
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->total, 31.75);
    EXPECT_FALSE(rowOf(rows.rows(), u"Alice")->total.has_value()); // no shipping cost: no total
    const orders::OrderViewer viewer(services->reader(), services->objects(), QLocale::c());
    for (const auto& row : rows.rows()) {
        const auto view = viewer.fullView(row.identity.market, row.identity.basket);
        ASSERT_TRUE(view);
        EXPECT_EQ(orderbook::cellText(row, orderbook::OrderColumn::Total), view->total)
            << row.identity.basket.toStdString();
    }
}

TEST_F(OrderBookShop, Open_StoreComponentMissing_RowsWithoutTotals)
{
    services->objects().unregisterClass(registry::protocol::kStoreProgId);
    auto rows = book();
    rows.refresh();
    ASSERT_EQ(rows.rows().size(), 4u);
    for (const auto& row : rows.rows())
        EXPECT_FALSE(row.total.has_value());
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->state, OrderState::Placed);
}

TEST_F(OrderBookShop, MarketNameThatIsAPath_ReadsNoFileThere)
{
    folder.write(QStringLiteral("kivadmin.ini"), "[markets]\r\n1=../Toys\r\n[../Toys]\r\n../Toys1=Bob\r\n");
    folder.write(QStringLiteral("../Toys"), kToys);
    auto rows = book();
    rows.refresh();
    ASSERT_EQ(rows.rows().size(), 1u);
    EXPECT_EQ(rows.rows()[0].state, OrderState::Open);
    EXPECT_TRUE(rows.rows()[0].town.isEmpty());
    EXPECT_EQ(rows.files(), QStringList {services->reader().resolve(QStringLiteral("kivadmin.ini"))});
}

TEST_F(OrderBookShop, Refresh_NothingChanged_ReadsNothingAndAsksNothing)
{
    auto rows = book();
    rows.refresh();
    store.taken();
    EXPECT_TRUE(rows.refresh().isEmpty());
    EXPECT_TRUE(store.taken().isEmpty());
    EXPECT_EQ(rows.rows().size(), 4u);
}

TEST_F(OrderBookShop, Refresh_OneOrderChanged_AsksForThatOrderAlone)
{
    auto rows = book();
    rows.refresh();
    const orderbook::OrderRow bobBefore = *rowOf(rows.rows(), u"Bob");
    const orderbook::OrderRow doraBefore = *rowOf(rows.rows(), u"Dora");
    store.taken();
    QByteArray toys = kToys;
    toys.replace("[Alice]\r\n1=Widget:1:9.99\r\n",
                 "[Alice]\r\n1=Widget:1:9.99\r\naddress=2 Elm St\r\ntown=Capital City\r\npaytype=check\r\n"
                 "shipping=1.01\r\ntax=0\r\n");
    QSaveFile file(folder.file(QStringLiteral("Toys")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(toys);
    ASSERT_TRUE(file.commit());

    EXPECT_EQ(rows.refresh(), QStringList {"Toys"});
    EXPECT_EQ(store.taken(), QStringList {"ordersums|Toys|Toys"});
    const auto* alice = rowOf(rows.rows(), u"Alice");
    EXPECT_EQ(alice->state, OrderState::Placed);
    EXPECT_EQ(alice->total, 11.0);
    EXPECT_EQ(alice->town, QStringLiteral("Capital City"));
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->lastChanged, bobBefore.lastChanged);
    EXPECT_EQ(rowOf(rows.rows(), u"Dora")->fingerprint, doraBefore.fingerprint);
}

TEST_F(OrderBookShop, Refresh_BasketListedAndMarketDropped_Followed)
{
    auto rows = book();
    rows.refresh();
    QByteArray registry = kRegistry;
    registry.replace("2=Books\r\n", "");
    registry.replace("Toys3=Carol\r\n", "Toys3=Carol\r\nToys4=Eve\r\n");
    folder.write(QStringLiteral("kivadmin.ini"), registry);
    EXPECT_EQ(rows.refresh(), (QStringList {"Toys", "Books"}));
    EXPECT_EQ(baskets(rows.rows()), (QStringList {"Bob", "Alice", "Carol", "Eve"}));
    EXPECT_EQ(rows.markets(), QStringList {"Toys"});
}

TEST_F(OrderBookShop, Refresh_ChangedOrder_KeepsFirstSeenMovesLastChanged)
{
    auto rows = book();
    rows.refresh();
    const QDateTime firstSeen = rowOf(rows.rows(), u"Bob")->firstSeen;
    ASSERT_TRUE(firstSeen.isValid());
    QFile file(folder.file(QStringLiteral("Toys")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray toys = kToys;
    file.write(toys.replace("town=Springfield", "town=Springfield East"));
    file.flush();
    ASSERT_TRUE(file.setFileTime(firstSeen.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    rows.refresh();
    const auto* bob = rowOf(rows.rows(), u"Bob");
    EXPECT_EQ(bob->firstSeen, firstSeen);
    EXPECT_EQ(bob->lastChanged, firstSeen.addSecs(60));
    EXPECT_EQ(rowOf(rows.rows(), u"Carol")->lastChanged, firstSeen); // unchanged orders keep theirs
}
