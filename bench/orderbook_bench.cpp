// The order book of 20 markets × 5,000 orders over the real store component: opening it (every file
// read and parsed afresh), filtering it as the merchant types, and following one changed order file,
// by the book's re-read alone and from the file's replacement to the watch's signal; archiving the
// shipped orders of a market of 10,000 and a shopper's write afterwards.
#include "orderbook/orderbook.h"
#include "orderbook/orderbookwatch.h"
#include "orderbook/orderfilter.h"
#include "platform/services.h"
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"
#include "storecomponent/writetimings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace kiv;

namespace {

constexpr int kMarkets = 20;
constexpr int kOrders = 5000;

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// A Windows directory of its own: kMarkets markets of kOrders baskets each, three in four of them
// placed orders of three lines, the rest baskets still being filled.
class Shop
{
public:
    Shop()
    {
        qputenv("WinDir", QFile::encodeName(m_folder.path()));
        QByteArray registry = "[markets]\r\n";
        for (int m = 1; m <= kMarkets; ++m)
            registry += number(m) + "=Market" + number(m) + "\r\n";
        for (int m = 1; m <= kMarkets; ++m) {
            const QByteArray market = "Market" + number(m);
            registry += "[" + market
                + "]\r\n1=Widget:9.99:A fine widget::\r\n2=Gadget:2.50:A gadget::\r\n"
                  "tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n";
            for (int n = 1; n <= kOrders; ++n)
                registry += market + number(n) + "=Shopper" + number(n) + "\r\n";
            write(market, orders(0));
        }
        write("kivadmin.ini", registry);
    }

    // An order file whose every order has its first line's quantity raised by bump.
    static QByteArray orders(int bump)
    {
        QByteArray file;
        for (int n = 1; n <= kOrders; ++n) {
            file += "[Shopper" + number(n) + "]\r\n1=Widget:" + number(1 + n % 3 + bump)
                + ":9.99\r\n2=Gadget:3:2.50\r\n3=Widget:1:9.99\r\n";
            if (n % 4 == 0)
                continue;
            file += "address=" + number(n) + " Main Street\r\ntown=Town" + number(n % 97)
                + "\r\nstate=CA\r\nzip=90210\r\ncountry=USA\r\nemail=shopper" + number(n)
                + "@example.com\r\nphone=555-0100\r\npaytype=creditcard\r\nccnumber=4111111111111111\r\n"
                  "expires=12/29\r\npayment=40.00\r\nshiptype=Ground\r\nshipping=5.00\r\ntax=0.0725\r\n";
        }
        return file;
    }

    void write(const QByteArray& name, const QByteArray& bytes) const
    {
        QSaveFile file(m_folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            std::abort();
    }

private:
    QTemporaryDir m_folder;
};

// The services of one run of the program, with the store component: a reader that has parsed nothing.
struct Program
{
    platform::Services services {platform::Settings()};
    Program() { store::registerStoreComponent(services.objects(), services); }
};

Shop& shop()
{
    static Shop made;
    return made;
}

void OpenOrderBook(benchmark::State& state)
{
    shop();
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        state.ResumeTiming();
        orderbook::OrderBook book(program->services.reader(), program->services.objects());
        book.refresh();
        if (book.rows().size() != size_t(kMarkets * kOrders))
            state.SkipWithError("wrong count of rows");
        benchmark::DoNotOptimize(book.rows().data());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(kMarkets * kOrders);
}
BENCHMARK(OpenOrderBook)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Each text the merchant has typed after one more key, from the first letter to a whole address.
void FilterKeystroke(benchmark::State& state)
{
    shop();
    Program program;
    orderbook::OrderBook book(program.services.reader(), program.services.objects());
    book.refresh();
    const QString typed = QStringLiteral("shopper4711@example");
    qsizetype length = 1;
    qsizetype matched = 0;
    for (auto _ : state) {
        orderbook::OrderFilter filter;
        filter.text = typed.left(length);
        filter.minTotal = 10.0;
        const auto rows = orderbook::filterRows(book.rows(), filter);
        matched = qsizetype(rows.size());
        benchmark::DoNotOptimize(rows.data());
        length = length % typed.size() + 1;
    }
    state.counters["last_matched"] = double(matched);
}
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMillisecond);

// One market's order file replaced with every order changed: the re-read of that file alone.
void FollowOneChangedFile(benchmark::State& state)
{
    shop();
    Program program;
    orderbook::OrderBook book(program.services.reader(), program.services.objects());
    book.refresh();
    int bump = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shop().write("Market7", Shop::orders(++bump));
        state.ResumeTiming();
        if (book.refresh() != QStringList {QStringLiteral("Market7")})
            state.SkipWithError("the change was not followed");
    }
    shop().write("Market7", Shop::orders(0));
}
BENCHMARK(FollowOneChangedFile)->Unit(benchmark::kMillisecond);

// The same change seen through the watch: from the file's replacement to its signal, the settling
// time included.
void FollowOneChangeWatched(benchmark::State& state)
{
    shop();
    Program program;
    orderbook::OrderBook book(program.services.reader(), program.services.objects());
    book.refresh();
    orderbook::OrderBookWatch watch(book);
    bool seen = false;
    QObject::connect(&watch, &orderbook::OrderBookWatch::changed, &watch, [&seen] { seen = true; });
    int bump = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray bytes = Shop::orders(++bump);
        seen = false;
        state.ResumeTiming();
        shop().write("Market7", bytes);
        QElapsedTimer waited;
        waited.start();
        while (!seen && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (!seen)
            state.SkipWithError("the watch did not follow the change");
    }
    shop().write("Market7", Shop::orders(0));
}
BENCHMARK(FollowOneChangeWatched)->Unit(benchmark::kMillisecond)->UseRealTime();

// A market of 10,000 placed orders, 9,900 of them shipped on 2026-01-01, archived by one
// "archive --shipped-before": its time and the files it replaced (one each: the archive, the order
// file, the registry and the order book's file), then what a shopper's write costs in the market
// it leaves, against one of 100 orders.
class ArchiveShop
{
public:
    static constexpr int kPlaced = 10'000;
    static constexpr int kShipped = 9'900;

    explicit ArchiveShop(int orders = kPlaced, int shipped = kShipped)
    {
        m_folder.emplace();
        qputenv("WinDir", QFile::encodeName(m_folder->path()));
        QByteArray registry = "[markets]\r\n1=Toys\r\n[Toys]\r\n1=Widget:9.99:A fine widget::\r\n"
                              "tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n";
        QByteArray file;
        QByteArray book = "[order book]\r\ninvoices=0\r\n";
        for (int n = 1; n <= orders; ++n) {
            const QByteArray name = "Shopper" + number(n);
            registry += "Toys" + number(n) + "=" + name + "\r\n";
            file += "[" + name + "]\r\n1=Widget:2:9.99\r\naddress=" + number(n)
                + " Main Street\r\ntown=Town\r\nemail=s@example.com\r\npaytype=creditcard\r\n"
                  "ccnumber=4111111111111111\r\nshiptype=Ground\r\nshipping=5.00\r\ntax=0.0725\r\n"
                  "placed=2025-12-01T10:00:00Z\r\n";
            if (n <= shipped)
                book += "[" + name + "@2025-12-01T10:00:00Z]\r\nbasket=" + name
                    + "\r\nplaced=2025-12-01T10:00:00Z\r\nstate=shipped\r\nsince=2026-01-01T10:00:00Z\r\n"
                      "1=shipped|2026-01-01T10:00:00Z|bench|\r\n";
        }
        write("kivadmin.ini", registry);
        write("Toys", file);
        write("Toys.orderbook", book);
    }

    void write(const QByteArray& name, const QByteArray& bytes) const
    {
        QSaveFile out(m_folder->filePath(QString::fromLatin1(name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            std::abort();
    }

private:
    std::optional<QTemporaryDir> m_folder;
};

void ArchiveShippedOrders(benchmark::State& state)
{
    qint64 writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shop = std::make_unique<ArchiveShop>();
        auto program = std::make_unique<Program>();
        auto store = storeclient::StoreClient::create(program->services.objects()).value();
        store::WriteTimings::setEnabled(true);
        store::WriteTimings::reset();
        state.ResumeTiming();
        const auto answer = store.archive({}, QStringLiteral("2026-06-01"), QStringLiteral("Toys"));
        state.PauseTiming();
        writes = store::WriteTimings::totals().writes;
        store::WriteTimings::setEnabled(false);
        if (!answer || answer->refused || !answer->text.startsWith(u"9900 orders"))
            state.SkipWithError("the orders were not archived");
        program.reset();
        shop.reset();
        state.ResumeTiming();
    }
    state.counters["files_replaced"] = double(writes);
}
BENCHMARK(ArchiveShippedOrders)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A shopper's write (one more item in an open basket) in a market of orders live orders and an archive
// beside it; the archive's market after archiving 9,900 of 10,000 against a market of 100.
void ShopperWriteAfterArchive(benchmark::State& state)
{
    const bool archived = state.range(0) == 1;
    ArchiveShop shop(archived ? ArchiveShop::kPlaced : 100, archived ? ArchiveShop::kShipped : 0);
    Program program;
    auto store = storeclient::StoreClient::create(program.services.objects()).value();
    if (archived)
        (void)store.archive({}, QStringLiteral("2026-06-01"), QStringLiteral("Toys"));
    for (auto _ : state) {
        const auto added = store.addto(QStringLiteral("Walker"), QStringLiteral("Widget"), QStringLiteral("1"),
                                       QStringLiteral("Toys"));
        if (!added || added->refused)
            state.SkipWithError("the basket was not changed");
    }
}
BENCHMARK(ShopperWriteAfterArchive)->Arg(0)->Arg(1)->ArgName("archived")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
