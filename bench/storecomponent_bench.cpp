// The store component's targets: addto into a market with 1,000 baskets (at most 5 ms a call) and
// ordering there (the same); the
// enumeration of 32,767 items by itemsale on one instance (at most 0.25 s in all, the listing reading the
// registry's version once, at item 1); 20 listsale calls of a 10,000-item market (at most 2 ms in all).
// Writes into an order file of 100 and of 10,000 placed orders, each beside the disk's floor for a
// file of that size measured in the same run (at most the floor + 1 ms a write), and the memory of
// the process under writes from many threads (after 10,000 writes at most twice that after 100).
#include "platform/fileoperations.h"
#include "platform/memorypolicy.h"
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"
#include "storecomponent/writetimings.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace kiv;

namespace {

// A Windows directory of its own with a market Toys of itemCount items and basketCount baskets, every
// odd one a placed order and every even one a basket still being filled.
class Shop
{
public:
    enum class Placed
    {
        EveryOdd,
        Every,
    };

    Shop(int itemCount, int basketCount, Placed placed = Placed::EveryOdd)
    {
        // As the program does.
        platform::returnLargeBuffersToTheSystem();
        qputenv("WinDir", QFile::encodeName(m_folder.path()));
        QByteArray registry = "[markets]\r\n1=Toys\r\n[Toys]\r\n";
        registry += "1=Widget:9.99:A fine widget::\r\n";
        for (int n = 2; n <= itemCount; ++n)
            registry += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":1.25:Item number "
                + QByteArray::number(n) + ":http://shop.example/p/" + QByteArray::number(n) + ".png\r\n";
        registry += "tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n";
        QByteArray orders;
        for (int n = 1; n <= basketCount; ++n) {
            const QByteArray name = "Shopper" + QByteArray::number(n);
            registry += "Toys" + QByteArray::number(n) + "=" + name + "\r\n";
            orders += "[" + name + "]\r\n1=Widget:2:9.99\r\n2=Item2:1:1.25\r\n";
            if (placed == Placed::EveryOdd && n % 2 == 0)
                continue;
            orders += "address=" + QByteArray::number(n)
                + " Main Street\r\ntown=Springfield\r\nstate=CA\r\nzip=90210\r\ncountry=USA\r\n"
                  "email=shopper@example.com\r\nphone=555-0100\r\npaytype=creditcard\r\nccnumber=4111111111111111"
                  "\r\nexpires=12/29\r\npayment=21.23\r\nshiptype=Ground\r\nshipping=5.00\r\ntax=0.0725\r\n";
        }
        write("kivadmin.ini", registry);
        write("Toys", orders);
        m_services = std::make_unique<platform::Services>(platform::Settings {});
        store::registerStoreComponent(m_services->objects(), *m_services);
    }

    storeclient::StoreClient client() const { return storeclient::StoreClient::create(m_services->objects()).value(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<platform::Services> m_services;
};

void addtoIntoAThousandBaskets(benchmark::State& state)
{
    const Shop shop(20, 1000);
    for (auto _ : state) {
        // A fresh instance per call, as every page request makes one.
        auto answer = shop.client().addto("Shopper500", "Widget", "1", "Toys");
        if (!answer || answer->refused)
            state.SkipWithError("addto failed");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(addtoIntoAThousandBaskets)->Unit(benchmark::kMillisecond);

void orderingInAThousandBaskets(benchmark::State& state)
{
    const Shop shop(20, 1000);
    for (auto _ : state) {
        // An order is placed with its payment: billed first on the same instance, as finish.asp does.
        state.PauseTiming();
        auto client = shop.client();
        auto billed = client.billing("Shopper1001", "creditcard", "4111111111111111", "21.23", "12/29", "", "Ground",
                                     "CA", "Toys");
        if (!billed || billed->refused)
            state.SkipWithError("billing failed");
        state.ResumeTiming();
        auto answer = client.ordering("Shopper1001", "1 Main St", "Springfield", "CA", "90210", "USA", "555-0100",
                                      "shopper@example.com", "Toys");
        // The placed order is taken away again, so that every call places a new one.
        state.PauseTiming();
        if (!answer || answer->refused)
            state.SkipWithError("ordering failed");
        if (!shop.client().rembask("Shopper1001", "Toys"))
            state.SkipWithError("rembask failed");
        state.ResumeTiming();
    }
}
BENCHMARK(orderingInAThousandBaskets)->Unit(benchmark::kMillisecond);

void itemsaleEnumerationOf32767Items(benchmark::State& state)
{
    const Shop shop(32767, 0);
    for (auto _ : state) {
        auto client = shop.client();
        qint16 n = 0;
        QString answer;
        while (answer != u"NONE" && n < 32767) {
            ++n;
            answer = client.itemsale(n, "Toys").value();
        }
        if (n != 32767 || answer != QStringLiteral("Item32767"))
            state.SkipWithError("the enumeration did not see every item");
    }
}
BENCHMARK(itemsaleEnumerationOf32767Items)->Unit(benchmark::kMillisecond);

void twentyListsaleCallsOfTenThousandItems(benchmark::State& state)
{
    const Shop shop(10000, 0);
    for (auto _ : state) {
        // One instance for the twenty rows, as storefront.asp makes.
        auto client = shop.client();
        for (int x = 1; x <= 20; ++x)
            benchmark::DoNotOptimize(client.listsale(x, "Toys").value());
    }
}
BENCHMARK(twentyListsaleCallsOfTenThousandItems)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration spent)
{
    return std::chrono::duration<double, std::milli>(spent).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// What the disk asks of any durable replace of a file of that size, whatever made its bytes: the
// same replace the writer makes (new file written, flushed to the disk, put in place, the folder
// flushed), of bytes ready in memory, beside the order file. In ms.
double diskFloorMs(const Shop& shop, const QByteArray& bytes)
{
    const auto started = Clock::now();
    const auto written = platform::replaceFile(
        shop.path(QStringLiteral("floor")),
        [&](QIODevice& out) -> Status {
            if (out.write(bytes) != bytes.size())
                return fail(out.errorString());
            return {};
        },
        platform::Durability::WaitForDisk);
    if (!written)
        std::abort();
    return milliseconds(Clock::now() - started);
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// One write into a market of state.range(0) placed orders: a line added to an open basket, or taken
// out again, in turn. Each write's wall time beside the floor of the disk for the file's size, taken
// in turn with the writes (a loaded disk varies from second to second), both medians.
void writeAmongPlacedOrders(benchmark::State& state)
{
    const Shop shop(20, int(state.range(0)), Shop::Placed::Every);
    auto client = shop.client();
    if (!client.addto("Open", "Widget", "1", "Toys"))
        state.SkipWithError("addto failed");
    const qint64 size = QFileInfo(shop.path(QStringLiteral("Toys"))).size();
    const QByteArray floorBytes(size, 'x');
    std::vector<double> writes;
    std::vector<double> floors;
    bool adding = true;
    store::WriteTimings::setEnabled(true);
    store::WriteTimings::reset();
    for (auto _ : state) {
        const auto started = Clock::now();
        auto answer = adding ? shop.client().addto("Open", "Item2", "1", "Toys")
                             : shop.client().remove("Open", "Item2", "Toys");
        writes.push_back(milliseconds(Clock::now() - started));
        if (!answer || answer->refused)
            state.SkipWithError("the write failed");
        adding = !adding;
        state.PauseTiming();
        floors.push_back(diskFloorMs(shop, floorBytes));
        state.ResumeTiming();
    }
    const double floor = median(floors);
    // Where a write's time went, phase by phase.
    std::fprintf(stderr, "%s", qPrintable(store::WriteTimings::report(store::WriteTimings::totals())));
    store::WriteTimings::setEnabled(false);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["write_ms"] = median(writes);
    state.counters["floor_ms"] = floor;
    state.counters["over_floor_ms"] = median(writes) - floor;
}
BENCHMARK(writeAmongPlacedOrders)->Arg(100)->Arg(10000)->Iterations(201)->Unit(benchmark::kMillisecond);

// The store's part of the shopper's road, 32 shoppers at once on one market of state.range(0) placed
// orders: a basket, two items, the payment and the order (five writes an order), orders a second.
void shoppersAtOnce(benchmark::State& state)
{
    constexpr int kShoppers = 32;
    constexpr int kOrdersEach = 4;
    const Shop shop(20, int(state.range(0)), Shop::Placed::Every);
    static std::atomic<int> round = 0;
    for (auto _ : state) {
        const int r = round++;
        std::atomic<int> failed = 0;
        const auto started = Clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < kShoppers; ++c) {
            threads.emplace_back([&, c] {
                for (int i = 0; i < kOrdersEach; ++i) {
                    const QString name = QStringLiteral("R%1x%2x%3").arg(r).arg(c).arg(i);
                    auto store = shop.client();
                    const auto ok
                        = [](const Result<storeclient::Answer>& answer) { return answer && !answer->refused; };
                    if (!(ok(store.newbasket(name, "Toys")) && ok(store.addto(name, "Widget", "2", "Toys"))
                          && ok(store.addto(name, "Item2", "1", "Toys"))
                          && ok(store.billing(name, "creditcard", "4111111111111111", "21.23", "12/29", "", "Ground",
                                              "CA", "Toys"))
                          && ok(store.ordering(name, "1 Road", "Town", "CA", "12345", "USA", "555", "a@example.com",
                                               "Toys"))))
                        ++failed;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(seconds);
        state.counters["orders_per_s"] = double(kShoppers * kOrdersEach - failed) / seconds;
        state.counters["failed"] = failed.load();
    }
}
BENCHMARK(shoppersAtOnce)->Arg(0)->Arg(10000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident memory of the process while 16 threads write one market of 10,000 placed orders, as a
// busy shop's page workers do: after the first 100 writes and after 10,000.
void memoryUnderWrites(benchmark::State& state)
{
    constexpr int kThreads = 16;
    const Shop shop(20, 10000, Shop::Placed::Every);
    for (auto _ : state) {
        const long start = residentKiB();
        std::atomic<int> done = 0;
        std::atomic<long> after100 = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                const QString basket = QStringLiteral("Writer%1").arg(t);
                bool adding = true;
                while (done < 10000) {
                    auto answer = adding ? shop.client().addto(basket, "Item2", "1", "Toys")
                                         : shop.client().remove(basket, "Item2", "Toys");
                    if (!answer || answer->refused)
                        std::abort();
                    adding = !adding;
                    if (++done == 100)
                        after100 = residentKiB();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        state.counters["start_MiB"] = double(start) / 1024;
        state.counters["after_100_MiB"] = double(after100.load()) / 1024;
        state.counters["after_10000_MiB"] = double(residentKiB()) / 1024;
    }
}
BENCHMARK(memoryUnderWrites)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
