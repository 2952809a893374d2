#include "serverregistry.h"
#include "storecomponent/storecomponent.h"
#include "transfer/exporter.h"
#include "transfer/importer.h"
#include "transferfixture.h"

#include <algorithm>

using namespace kiv;
using transfer::StepKind;

namespace {

const QString kToys = QStringLiteral("Toys");
const QString kBook = QStringLiteral("Toys.orderbook");
const QString kArchive = QStringLiteral("Toys.archive");

// An order book file of Toys: its invoice counter and one order's history entry.
QByteArray orderBook(int invoices, const char* entry)
{
    return QByteArray("[order book]\r\ninvoices=") + QByteArray::number(invoices)
        + "\r\n[Bob@2026-12-01T10:00:00Z]\r\nbasket=Bob\r\nplaced=2026-12-01T10:00:00Z\r\n1=" + entry + "\r\n";
}

struct OrderBookTransfer : TransferFixture
{
    OrderBookTransfer()
    {
        store::registerStoreComponent(services->objects(), *services);
        windows.write(kRegistry, "[markets]\r\n1=Toys\r\n");
        windows.write(kToys, "[Bob]\r\naddress=here\r\n");
    }

    // Whether a step passed over names one of the order book's files, or the merchant was told of one.
    static bool anyPassedOver(const transfer::Report& report)
    {
        const auto aboutOrderBook = [](const QString& text) { return text.contains(kBook) || text.contains(kArchive); };
        for (const auto& step : report.steps) {
            if (step.kind == StepKind::PassedOver && aboutOrderBook(step.sentence))
                return true;
        }
        return std::ranges::any_of(report.notices, aboutOrderBook);
    }
};

} // namespace

TEST_F(OrderBookTransfer, Backup_CarriesTheOrderBookFiles)
{
    windows.write(kBook, orderBook(3, "paid|2026-12-02T10:00:00Z|m|"));
    windows.write(kArchive, "[Ann@2026-11-01T10:00:00Z]\r\naddress=there\r\n");
    const auto report = transfer::backupDataFiles(kToys, *services);
    EXPECT_FALSE(anyPassedOver(report));
    EXPECT_EQ(QFile(backups.file("kivbackup/" + kBook)).size(), windows.read(kBook).size());
    EXPECT_EQ(QFile(backups.file("kivbackup/" + kArchive)).size(), windows.read(kArchive).size());
}

// A market without an order book has none to carry; that fails nothing.
TEST_F(OrderBookTransfer, MissingOrderBookFiles_AreNoFailure)
{
    other.write(kRegistry, "[markets]\r\n1=Toys\r\n");
    other.write(kToys, "[Bob]\r\naddress=there\r\n");
    const auto imported = transfer::importDataFiles({other.path(), kToys}, *services);
    EXPECT_FALSE(anyPassedOver(imported));
    EXPECT_EQ(kinds(imported).count(StepKind::Copied), 2);
    const auto backedUp = transfer::backupDataFiles(kToys, *services);
    EXPECT_FALSE(anyPassedOver(backedUp));
    other.write(kRegistry, "[markets]\r\n1=Toys\r\n");
    const auto exported = transfer::exportDataFiles({other.path(), kToys, {}, {}}, *services);
    EXPECT_FALSE(anyPassedOver(exported));
    EXPECT_FALSE(entries(other.path()).contains(kBook));
}

// Export keeps the target's order book files as backups, as it does the registry and the order file.
TEST_F(OrderBookTransfer, Export_KeepsBakCopiesOfTheOrderBookFiles)
{
    windows.write(kBook, orderBook(5, "paid|2026-12-02T10:00:00Z|m|"));
    windows.write(kArchive, "[Ann@2026-11-01T10:00:00Z]\r\naddress=local\r\n");
    other.write(kRegistry, kServerRegistry);
    other.write(kBook, "server book");
    other.write(kArchive, "server archive");
    const auto report = transfer::exportDataFiles({other.path(), kToys, "Boss", "secret"}, *services);
    EXPECT_TRUE(report.notices.isEmpty());
    EXPECT_FALSE(report.refused);
    EXPECT_EQ(other.read(kBook), windows.read(kBook));
    EXPECT_EQ(other.read(kArchive), windows.read(kArchive));
    EXPECT_EQ(other.read(kBook + ".bak"), QByteArray("server book"));
    EXPECT_EQ(other.read(kArchive + ".bak"), QByteArray("server archive"));
}

// An import brings the archive, and takes the imported order book into the one here: the larger invoice
// counter, and both histories, so no invoice number is given twice and no change of state is lost.
TEST_F(OrderBookTransfer, Import_MergesTheOrderBookAndCopiesTheArchive)
{
    windows.write(kBook, orderBook(7, "paid|2026-12-02T10:00:00Z|here|"));
    other.write(kRegistry, "[markets]\r\n1=Toys\r\n");
    other.write(kToys, "[Bob]\r\naddress=there\r\n");
    other.write(kBook, orderBook(4, "shipped|2026-12-03T10:00:00Z|there|"));
    other.write(kArchive, "[Ann@2026-11-01T10:00:00Z]\r\naddress=there\r\n");
    const auto report = transfer::importDataFiles({other.path(), kToys}, *services);
    EXPECT_FALSE(anyPassedOver(report)) << report.summary().toStdString();
    const QString book = QString::fromLatin1(windows.read(kBook));
    EXPECT_TRUE(book.contains("invoices=7\r")) << book.toStdString();
    EXPECT_TRUE(book.contains("1=paid|2026-12-02T10:00:00Z|here|\r")) << book.toStdString();
    EXPECT_TRUE(book.contains("2=shipped|2026-12-03T10:00:00Z|there|\r")) << book.toStdString();
    EXPECT_TRUE(book.contains("state=shipped\r"));
    EXPECT_EQ(windows.read(kArchive), other.read(kArchive));
}

// With no order book here, the imported one is taken as it is.
TEST_F(OrderBookTransfer, Import_WithoutAnOrderBookHere_CopiesIt)
{
    other.write(kRegistry, "[markets]\r\n1=Toys\r\n");
    other.write(kBook, orderBook(4, "shipped|2026-12-03T10:00:00Z|there|"));
    const auto report = transfer::importDataFiles({other.path(), kToys}, *services);
    EXPECT_EQ(windows.read(kBook), other.read(kBook));
}
