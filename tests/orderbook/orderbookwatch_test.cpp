#include "orderbook/orderbookwatch.h"
#include "orderbookshop.h"

#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>

using namespace kiv;

namespace {

enum class Write
{
    Replaced, // a new file renamed over the old one, as the store component writes
    InPlace, // the same file truncated and written again
};

struct WatchCase
{
    const char* name;
    Write write;
};

class WatchFollows : public OrderBookShop, public ::testing::WithParamInterface<WatchCase>
{
protected:
    void rewrite(const QString& name, const QByteArray& bytes)
    {
        if (GetParam().write == Write::Replaced) {
            QSaveFile file(folder.file(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            ASSERT_TRUE(file.commit());
        } else {
            QFile file(folder.file(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
    }
};

TEST_P(WatchFollows, RewrittenOrderFile_RowsOfThatMarketReadAgain)
{
    auto rows = book();
    rows.refresh();
    orderbook::OrderBookWatch watch(rows);
    QSignalSpy changed(&watch, &orderbook::OrderBookWatch::changed);
    store.taken();

    QByteArray toys = kToys;
    rewrite(QStringLiteral("Toys"), toys.replace("town=Springfield", "town=Shelbyville"));
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_EQ(changed.takeFirst().at(0).toStringList(), QStringList {"Toys"});
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->town, QStringLiteral("Shelbyville"));
    EXPECT_EQ(store.taken(), QStringList {"ordersums|Toys|Toys"}); // Books not asked, Toys once for all its baskets

    // And again: the watch moved to the file that now stands there.
    toys = kToys;
    rewrite(QStringLiteral("Toys"), toys.replace("town=Springfield", "town=Ogdenville"));
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->town, QStringLiteral("Ogdenville"));
}

TEST_P(WatchFollows, RegistryListsANewMarket_ItsRowsAppear)
{
    auto rows = book();
    rows.refresh();
    orderbook::OrderBookWatch watch(rows);
    QSignalSpy changed(&watch, &orderbook::OrderBookWatch::changed);
    folder.write(QStringLiteral("Games"), "[Fay]\r\naddress=5 Pine\r\npaytype=Visa\r\n");
    QByteArray registry = kRegistry;
    rewrite(QStringLiteral("kivadmin.ini"),
            registry.replace("2=Books\r\n", "2=Books\r\n3=Games\r\n") + "[Games]\r\nGames1=Fay\r\n");
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_EQ(changed.takeFirst().at(0).toStringList(), QStringList {"Games"});
    EXPECT_EQ(baskets(rows.rows()).last(), QStringLiteral("Fay"));
    EXPECT_TRUE(rows.rows().back().isPlaced());
}

INSTANTIATE_TEST_SUITE_P(Writes, WatchFollows,
                         ::testing::Values(WatchCase {"Replaced", Write::Replaced},
                                           WatchCase {"InPlace", Write::InPlace}),
                         [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

} // namespace
