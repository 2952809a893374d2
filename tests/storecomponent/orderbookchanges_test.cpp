#include "registry/orderbooklayout.h"
#include "storecomponent/orderbookchanges.h"
#include "storecomponent/profiledocument.h"
#include "storefixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace kiv;

namespace {

class OrderBook : public StoreFixture
{
protected:
    void SetUp() override
    {
        makeShop();
        placeAlicesOrder();
    }

    void TearDown() override { store::OrderBookChanges::setStepHook({}); }

    // The order placed under name, as placeAlicesOrder places Alice's.
    void place(const QString& name)
    {
        auto store = client();
        ASSERT_TRUE(store.addto(name, "Widget", "1", "Toys"));
        ASSERT_TRUE(store.billing(name, "check", "", "9.99", "", "", "Ground", "CA", "Toys"));
        const auto placed
            = store.ordering(name, "2 Side St", "Springfield", "CA", "90210", "USA", "555", "b@x", "Toys");
        ASSERT_TRUE(placed && !placed->refused);
    }

    QString change(const QString& operation, const QVariantList& arguments)
    {
        const auto said = call(operation, arguments);
        return said ? said->toString() : said.error().message;
    }

    qint64 invoice(const QString& name)
    {
        const auto number = client().invoicenumber(name, "Toys");
        EXPECT_TRUE(number.has_value()) << (number ? "" : number.error().message.toStdString());
        return number.value_or(0);
    }

    QByteArray file(const QString& name) const { return folder.read(name); }

    // How many sections of the file are the order of basket (a live one named so, an archived one named
    // basket@placed).
    int sectionsOf(const QString& fileName, const QString& basket) const
    {
        const QRegularExpression header(u"^\\[" + QRegularExpression::escape(basket) + u"(@[^\\]]*)?\\]\\r?$",
                                        QRegularExpression::MultilineOption);
        return int(QString::fromLatin1(file(fileName)).count(header));
    }
};

} // namespace

TEST_F(OrderBook, OrderingWritesThePlacedTime)
{
    const QString placed = orderValue("Alice", "placed");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(placed).hasMatch())
        << placed.toStdString();
}

// Each change of state is kept, with who, when and the note, in the order book's file beside the order
// file; the order file itself is not touched.
TEST_F(OrderBook, StateChangesKeepTheirHistoryOutsideTheOrderFile)
{
    const QByteArray orders = orderBytes();
    EXPECT_TRUE(client().orderstate("Alice", "paid", "bank transfer", "Toys").value().text.contains("paid"));
    EXPECT_FALSE(client().orderstate("Alice", "Shipped", "", "Toys").value().refused);
    EXPECT_EQ(orderBytes(), orders);
    const QString section = registry::orderbooklayout::orderSection("Alice", orderValue("Alice", "placed"));
    const QString book = QString::fromLatin1(file("Toys.orderbook"));
    EXPECT_TRUE(book.contains(u"[" + section + u"]")) << book.toStdString();
    EXPECT_TRUE(book.contains("state=shipped"));
    EXPECT_TRUE(book.contains(QRegularExpression("1=paid\\|\\d{4}-[^|]+\\|[^|]+\\|bank transfer")))
        << book.toStdString();
    EXPECT_TRUE(book.contains(QRegularExpression("2=shipped\\|[^|]+\\|[^|]+\\|\\r")));
}

TEST_F(OrderBook, StateOfNoPlacedOrderOrNoStateIsRefused)
{
    ASSERT_TRUE(client().addto("Bob", "Widget", "1", "Toys"));
    EXPECT_TRUE(client().orderstate("Bob", "paid", "", "Toys").value().refused);
    EXPECT_TRUE(client().orderstate("Alice", "archived", "", "Toys").value().refused);
    EXPECT_TRUE(client().orderstate("Alice", "lost", "", "Toys").value().refused);
    EXPECT_FALSE(QFile::exists(QString(folder.path() + u"/Toys.orderbook")));
}

// Two processes change the same order's state and number new orders at once: every change is in the
// history once, and no invoice number is given twice.
TEST_F(OrderBook, StatesAndInvoicesOfTwoProcessesAtOnce)
{
    constexpr int kChanges = 15;
    qputenv("WinDir", folder.path().toLocal8Bit());
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral(ORDERBOOK_CHILD), {"states", QString::number(i), QString::number(kChanges)});
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    QList<qint64> numbers {invoice("Alice")};
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(110'000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                numbers.append(line.toLongLong());
        }
    }
    ASSERT_EQ(numbers.size(), 1 + 2 * kChanges);
    EXPECT_EQ(QSet<qint64>(numbers.begin(), numbers.end()).size(), numbers.size());
    const QString book = QString::fromLatin1(file("Toys.orderbook"));
    for (int i = 0; i < 2; ++i) {
        for (int n = 0; n < kChanges; ++n)
            EXPECT_EQ(book.count(QStringLiteral("|%1-%2\r").arg(i).arg(n)), 1) << i << '-' << n;
    }
}

// An invoice number is given once: asked again it is the same, and archiving, restoring and importing
// an older copy of the order book never give one twice.
TEST_F(OrderBook, InvoiceNumbersNeverRepeat)
{
    place("Bob");
    EXPECT_EQ(invoice("Alice"), 1);
    EXPECT_EQ(invoice("Alice"), 1);
    const QByteArray older = file("Toys.orderbook");
    EXPECT_FALSE(client().archive("Alice", "", "Toys").value().refused);
    EXPECT_EQ(invoice("Alice"), 1); // the archived order keeps its number
    EXPECT_EQ(invoice("Bob"), 2);
    EXPECT_FALSE(client().restore("Alice", "Toys").value().refused);
    EXPECT_EQ(invoice("Alice"), 1);
    // An import of the older copy (counter 1) keeps the larger counter here.
    const QString copy = data.write("Toys.orderbook", older);
    EXPECT_FALSE(client().mergebook(copy, "Toys").value().refused);
    place("Carol");
    EXPECT_EQ(invoice("Carol"), 3);
    // And a copy with a larger counter (another computer's) moves the counter on.
    QByteArray ahead = older;
    ahead.replace("invoices=1", "invoices=40");
    EXPECT_FALSE(client().mergebook(data.write("Toys.orderbook", ahead), "Toys").value().refused);
    place("Dora");
    EXPECT_EQ(invoice("Dora"), 41);
}

// The union of both histories: an import loses no change made here or there.
TEST_F(OrderBook, ImportedOrderBookJoinsTheHistories)
{
    // Alice's order paid here, then shipped on another computer, then cancelled here.
    const QByteArray section = "["
        + registry::orderbooklayout::orderSection("Alice", orderValue("Alice", "placed")).toLatin1()
        + "]\r\nbasket=Alice\r\n";
    const QByteArray paid = "1=paid|2026-12-01T10:00:00Z|m|here\r\n";
    folder.write("Toys.orderbook",
                 section + paid + "2=cancelled|2026-12-03T10:00:00Z|m|later here\r\n" + "state=cancelled\r\n");
    const QString there = data.write("Toys.orderbook", section + paid + "2=shipped|2026-12-02T10:00:00Z|m|there\r\n");
    ASSERT_FALSE(client().mergebook(there, "Toys").value().refused);
    const QString book = QString::fromLatin1(file("Toys.orderbook"));
    for (const char* note : {"|here\r", "|there\r", "|later here\r"})
        EXPECT_EQ(book.count(QLatin1String(note)), 1) << note << '\n' << book.toStdString();
    EXPECT_TRUE(book.contains("state=cancelled")) << book.toStdString();
}

// Two copies of the order book that gave numbers apart (another computer's): the import never leaves two
// orders with one invoice number, and the next number is new to both.
TEST_F(OrderBook, ImportOfAnotherCopysNumbersNeverRepeatsOne)
{
    place("Bob");
    ASSERT_EQ(invoice("Alice"), 1);
    const QByteArray bob = "[" + registry::orderbooklayout::orderSection("Bob", orderValue("Bob", "placed")).toLatin1()
        + "]\r\nbasket=Bob\r\ninvoice=1\r\n";
    const QString there = data.write("Toys.orderbook", "[order book]\r\ninvoices=1\r\n" + bob);
    ASSERT_FALSE(client().mergebook(there, "Toys").value().refused);
    const qint64 alices = invoice("Alice");
    const qint64 bobs = invoice("Bob");
    EXPECT_EQ(alices, 1);
    EXPECT_GT(bobs, 0);
    EXPECT_NE(bobs, alices) << file("Toys.orderbook").toStdString();
    place("Carol");
    const qint64 carols = invoice("Carol");
    EXPECT_NE(carols, alices);
    EXPECT_NE(carols, bobs);
    // Merged again, the number Bob was given here stays his.
    ASSERT_FALSE(client().mergebook(there, "Toys").value().refused);
    EXPECT_EQ(invoice("Bob"), bobs);
}

TEST_F(OrderBook, ArchiveMovesTheOrderAndRestoreBringsItBack)
{
    place("Bob");
    const QString placed = orderValue("Alice", "placed");
    EXPECT_FALSE(client().archive("Alice", "", "Toys").value().refused);
    EXPECT_EQ(sectionsOf("Toys", "Alice"), 0);
    EXPECT_EQ(sectionsOf("Toys.archive", "Alice"), 1);
    EXPECT_FALSE(registryBytes().contains("=Alice\r"));
    EXPECT_EQ(sectionsOf("Toys", "Bob"), 1);
    // The name comes free for a new basket, which the archived order never reaches.
    ASSERT_TRUE(client().addto("Alice", "Gadget", "2", "Toys"));
    EXPECT_TRUE(client().restore("Alice", "Toys").value().refused);
    ASSERT_TRUE(client().rembask("Alice", "Toys"));
    EXPECT_FALSE(client().restore("Alice", "Toys").value().refused);
    EXPECT_EQ(orderValue("Alice", "placed"), placed);
    EXPECT_EQ(orderValue("Alice", "1"), "Widget:1:9.99");
    EXPECT_TRUE(registryBytes().contains("=Alice\r"));
    EXPECT_EQ(sectionsOf("Toys.archive", "Alice"), 0);
}

TEST_F(OrderBook, ArchiveOfShippedBeforeADayTakesOnlyThose)
{
    place("Bob");
    place("Carol");
    ASSERT_FALSE(client().orderstate("Alice", "shipped", "", "Toys").value().refused);
    ASSERT_FALSE(client().orderstate("Bob", "paid", "", "Toys").value().refused);
    const QString tomorrow = QDate::currentDate().addDays(2).toString(Qt::ISODate);
    EXPECT_TRUE(client().archive("", "2001-01-01", "Toys").value().text.contains("nothing was archived"));
    EXPECT_FALSE(client().archive("", tomorrow, "Toys").value().refused);
    EXPECT_EQ(sectionsOf("Toys.archive", "Alice"), 1);
    EXPECT_EQ(sectionsOf("Toys", "Bob"), 1);
    EXPECT_EQ(sectionsOf("Toys", "Carol"), 1);
    EXPECT_TRUE(client().archive("", "not a day", "Toys").value().refused);
}

// Every write after a bulk archive (first, adjacent and last sections gone) gives each file the bytes a
// fresh parse and a full serialisation give, and the reader's copy of each write (the writer hands its
// model over, replaying the edits of the writes before) reads as the file does.
TEST_F(OrderBook, FilesAfterABulkArchiveAreWhatAFullSerialisationGives)
{
    for (const char* name : {"Bob", "Carol", "Dave", "Erin"})
        place(QString::fromLatin1(name));
    for (const char* name : {"Alice", "Bob", "Carol", "Erin"})
        ASSERT_FALSE(client().orderstate(QString::fromLatin1(name), "shipped", "", "Toys").value().refused);
    const auto expectWhole = [this](const char* step) {
        for (const QString& name :
             {QStringLiteral("Toys"), QStringLiteral("Toys.archive"), QStringLiteral("Toys.orderbook")}) {
            const QByteArray bytes = file(name);
            EXPECT_EQ(bytes, store::ProfileDocument::parse(bytes, services->codePage()).serialize().value())
                << step << " " << name.toStdString();
            const auto read = services->reader().snapshot(folder.file(name));
            EXPECT_EQ(store::ProfileDocument::copyOf(*read).serialize().value(), bytes)
                << step << " " << name.toStdString();
        }
    };
    expectWhole("placed");
    const QString tomorrow = QDate::currentDate().addDays(2).toString(Qt::ISODate);
    ASSERT_FALSE(client().archive("", tomorrow, "Toys").value().refused);
    expectWhole("archived");
    EXPECT_EQ(sectionsOf("Toys", "Dave"), 1);
    EXPECT_EQ(sectionsOf("Toys", "Alice") + sectionsOf("Toys", "Bob") + sectionsOf("Toys", "Erin"), 0);
    ASSERT_TRUE(callAs(kShopper, "addto", {"Frank", "Widget", "1", "Toys"}));
    expectWhole("shopper's basket");
    ASSERT_TRUE(callAs(kShopper, "addto", {"Dave", "Gadget", "1", "Toys"}));
    expectWhole("change of the order left");
    ASSERT_FALSE(client().restore("Carol", "Toys").value().refused);
    expectWhole("restored");
    ASSERT_TRUE(callAs(kShopper, "addto", {"Frank", "Gadget", "2", "Toys"}));
    expectWhole("shopper's basket after the restore");
    ASSERT_FALSE(client().archive("Dave", "", "Toys").value().refused);
    ASSERT_TRUE(callAs(kShopper, "addto", {"Grace", "Widget", "1", "Toys"}));
    expectWhole("archived again");
    EXPECT_EQ(sectionsOf("Toys", "Carol"), 1);
    EXPECT_EQ(sectionsOf("Toys", "Frank"), 1);
    EXPECT_EQ(sectionsOf("Toys.archive", "Carol"), 0);
    EXPECT_EQ(sectionsOf("Toys.archive", "Dave"), 1);
}

// An archive stopped after any of its writes (as a killed writer stops) leaves each order in exactly one
// file once the next write of the market has run.
class ArchiveStoppedAfter : public OrderBook, public ::testing::WithParamInterface<int>
{
};

TEST_P(ArchiveStoppedAfter, EachOrderEndsInOneFile)
{
    place("Bob");
    store::OrderBookChanges::setStepHook([](int step) { return step == GetParam(); });
    const auto stopped = client().archive("Alice", "", "Toys");
    store::OrderBookChanges::setStepHook({});
    ASSERT_TRUE(stopped && stopped->refused);
    // The next write: a shopper's basket in the same market.
    ASSERT_TRUE(callAs(kShopper, "addto", {"Eve", "Widget", "1", "Toys"}));
    EXPECT_EQ(sectionsOf("Toys", "Alice") + sectionsOf("Toys.archive", "Alice"), 1)
        << file("Toys").toStdString() << file("Toys.archive").toStdString();
    EXPECT_EQ(sectionsOf("Toys.archive", "Alice"), 1);
    EXPECT_EQ(sectionsOf("Toys", "Bob"), 1);
    EXPECT_EQ(sectionsOf("Toys.archive", "Bob"), 0);
    // And the archive run again finishes the move.
    const auto again = client().archive("Alice", "", "Toys");
    EXPECT_FALSE(registryBytes().contains("=Alice\r")) << again.value().text.toStdString();
}

std::string stepName(const ::testing::TestParamInfo<int>& row)
{
    const char* const steps[] = {"Archive", "OrderFile", "Registry"};
    return steps[row.param - 1];
}

INSTANTIATE_TEST_SUITE_P(OrderBook, ArchiveStoppedAfter, ::testing::Values(1, 2, 3), stepName);

// The order book is the merchant's: a shopper's instance (every page) is refused each of its operations
// and writes nothing.
struct ShopperCall
{
    const char* name;
    QString operation;
    QVariantList arguments;
};

class OrderBookOfTheShopper : public OrderBook, public ::testing::WithParamInterface<ShopperCall>
{
};

TEST_P(OrderBookOfTheShopper, IsRefused)
{
    const QByteArray orders = orderBytes();
    const QByteArray registry = registryBytes();
    const auto answer = callAs(kShopper, GetParam().operation, GetParam().arguments);
    EXPECT_TRUE(!answer || answer->toString().contains("merchant")) << answer.value().toString().toStdString();
    EXPECT_EQ(orderBytes(), orders);
    EXPECT_EQ(registryBytes(), registry);
    EXPECT_FALSE(QFile::exists(QString(folder.path() + u"/Toys.orderbook")));
    EXPECT_FALSE(QFile::exists(QString(folder.path() + u"/Toys.archive")));
}

INSTANTIATE_TEST_SUITE_P(OrderBook, OrderBookOfTheShopper,
                         ::testing::Values(ShopperCall {"OrderState", "orderstate", {"Alice", "paid", "", "Toys"}},
                                           ShopperCall {"InvoiceNumber", "invoicenumber", {"Alice", "Toys"}},
                                           ShopperCall {"Archive", "archive", {"Alice", "", "Toys"}},
                                           ShopperCall {"ArchiveShipped", "archive", {"", "2999-01-01", "Toys"}},
                                           ShopperCall {"Restore", "restore", {"Alice", "Toys"}},
                                           ShopperCall {"OrderSums", "ordersums", {"Toys"}},
                                           ShopperCall {"MergeBook", "mergebook", {"/etc/passwd", "Toys"}}),
                         [](const ::testing::TestParamInfo<ShopperCall>& row) { return std::string(row.param.name); });

// The sums of a whole order file in one answer, as listtax gives each.
TEST_F(OrderBook, OrderSumsAgreeWithListtax)
{
    place("Bob");
    ASSERT_TRUE(client().addto("Carol", "Gadget", "3", "Toys"));
    const QString sums = client().ordersums("Toys").value();
    for (const QString& name : QStringList {"Alice", "Bob", "Carol"}) {
        const double each = client().listtax(name, "Toys").value();
        EXPECT_TRUE(sums.contains(name + u'\t' + QString::number(each, 'f', 2) + u'\n')) << sums.toStdString();
    }
}

// A market may not be named as the order book's files of another.
class NewMarketNamedLikeAnOrderBookFile : public StoreFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(NewMarketNamedLikeAnOrderBookFile, IsRefused)
{
    makeShop();
    const QByteArray before = registryBytes();
    const QString said = admin(u"newmarket:" + QString::fromUtf8(GetParam()) + u':');
    EXPECT_TRUE(said.contains("order book")) << said.toStdString();
    EXPECT_EQ(registryBytes(), before);
}

const std::string rowNames[] = {"OrderBookFile", "ArchiveInCapitals", "AnyArchive"};

INSTANTIATE_TEST_SUITE_P(OrderBook, NewMarketNamedLikeAnOrderBookFile,
                         ::testing::Values("Toys.orderbook", "Toys.ARCHIVE", "x.archive"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return rowNames[row.index]; });
