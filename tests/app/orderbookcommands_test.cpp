#include "clifixture.h"
#include "storecomponent/storecomponent.h"

#include <QFile>

namespace {

// Toys with Bob's placed order and Alice's basket.
class OrderBookCommands : public CliFixture
{
protected:
    OrderBookCommands()
    {
        winDir.write(QStringLiteral("kivadmin.ini"),
                     "[markets]\r\n1=Toys\r\n[Toys]\r\n1=Widget:9.99:w::\r\nToys1=Bob\r\nToys2=Alice\r\n");
        winDir.write(QStringLiteral("Toys"),
                     "[Bob]\r\n1=Widget:2:9.99\r\naddress=1 Main St\r\ntown=Springfield\r\nemail=bob@example.com\r\n"
                     "paytype=Visa\r\nccnumber=4111111111111234\r\nshipping=5.00\r\ntax=0.05\r\n"
                     "placed=2026-12-01T10:00:00Z\r\n[Alice]\r\n1=Widget:1:9.99\r\n");
    }

    void registerComponents(kiv::platform::ObjectFactory& objects) override
    {
        kiv::store::registerStoreComponent(objects, *services);
    }
};

struct ExitCase
{
    const char* name;
    QStringList words;
    int code;
};

class OrderBookCommandExit : public OrderBookCommands, public ::testing::WithParamInterface<ExitCase>
{
};

} // namespace

// The exit codes of the README: 0 done, 1 refused, 2 wrong use.
TEST_P(OrderBookCommandExit, IsTheReadmes)
{
    EXPECT_EQ(run(GetParam().words), GetParam().code) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    OrderBook, OrderBookCommandExit,
    ::testing::Values(ExitCase {"StateGiven", {"order-state", "Toys", "Bob", "paid", "--note", "cash"}, 0},
                      ExitCase {"StateOfAnOpenBasket", {"order-state", "Toys", "Alice", "paid"}, 1},
                      ExitCase {"StateOfUnknownMarket", {"order-state", "Shoes", "Bob", "paid"}, 1},
                      ExitCase {"NoSuchState", {"order-state", "Toys", "Bob", "lost"}, 2},
                      ExitCase {"StateMissing", {"order-state", "Toys", "Bob"}, 2},
                      ExitCase {"ArchiveOne", {"archive", "Toys", "Bob"}, 0},
                      ExitCase {"ArchiveAnOpenBasket", {"archive", "Toys", "Alice"}, 1},
                      ExitCase {"ArchiveNamesAndDay", {"archive", "Toys", "Bob", "--shipped-before", "2026-01-01"}, 2},
                      ExitCase {"ArchiveBadDay", {"archive", "Toys", "--shipped-before", "yesterday"}, 2},
                      ExitCase {"ArchiveNothingShipped", {"archive", "Toys", "--shipped-before", "2026-01-01"}, 0},
                      ExitCase {"RestoreNothingArchived", {"restore", "Toys", "Bob"}, 1},
                      ExitCase {"ArchivedOrderNotThere", {"order", "Toys", "Bob", "--archived"}, 1}),
    [](const ::testing::TestParamInfo<ExitCase>& row) { return std::string(row.param.name); });

// Archived, the order is still shown, its card as the last four digits, and comes back when restored.
TEST_F(OrderBookCommands, ArchiveShowRestore)
{
    ASSERT_EQ(run({"order-state", "Toys", "Bob", "shipped"}), 0) << err.toStdString();
    ASSERT_EQ(run({"archive", "Toys", "Bob"}), 0) << err.toStdString();
    EXPECT_FALSE(winDir.read(QStringLiteral("Toys")).contains("[Bob]"));
    out.clear();
    ASSERT_EQ(run({"order", "Toys", "Bob", "--archived"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("state\tarchived\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("ccnumber\t****1234\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("41111111")));
    EXPECT_TRUE(out.contains(QStringLiteral("total\t25.98\n"))) << out.toStdString();
    out.clear();
    ASSERT_EQ(run({"orders", "--state", "archived"}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Toys\tBob\tarchived\t"))) << out.toStdString();
    ASSERT_EQ(run({"restore", "Toys", "Bob"}), 0) << err.toStdString();
    EXPECT_TRUE(winDir.read(QStringLiteral("Toys")).contains("[Bob]"));
    out.clear();
    ASSERT_EQ(run({"orders", "--state", "shipped"}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Toys\tBob\tshipped\t"))) << out.toStdString();
}
