#include "fakestore.h"
#include "orders/orderviewer.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

constexpr int kItemLines = 1000;
constexpr int kBasketNames = 10000;

struct ShopFiles
{
    QTemporaryDir folder;

    ShopFiles()
    {
        QByteArray registry = "[markets]\r\n1=Toys\r\n[Toys]\r\n1=Widget:9.99:w:\r\n";
        for (int n = 1; n <= kBasketNames; ++n)
            registry += "Toys" + QByteArray::number(n) + "=Shopper" + QByteArray::number(n) + "\r\n";
        write("kivadmin.ini", registry);
        QByteArray order = "[Bob]\r\naddress=1 Main St\r\ntown=Springfield\r\nstate=CA\r\nzip=90210\r\n"
                           "country=USA\r\nemail=bob@example.com\r\nphone=555\r\npaytype=Visa\r\nccnumber=4111\r\n"
                           "expires=12/29\r\nshiptype=Ground\r\nshipping=5.00\r\ntax=0.05\r\n";
        for (int n = 1; n <= kItemLines; ++n)
            order += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":2:9.99\r\n";
        write("Toys", order);
    }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
};

FakeStoreData thousandLineStore()
{
    FakeStoreData data;
    for (int n = 1; n <= kItemLines; ++n) {
        data.items << QStringLiteral("Item%1").arg(n);
        data.quantities << QStringLiteral("2");
        data.prices << QStringLiteral("9.99");
        data.totals << QStringLiteral("19.98");
    }
    return data;
}

// Each run reads the files afresh, as the first view after the store component changed them does.
void FullOrderView1000Lines(benchmark::State& state)
{
    ShopFiles files;
    FakeStoreData store = thousandLineStore();
    platform::ObjectFactory objects;
    registerFakeStore(objects, store);
    for (auto _ : state) {
        platform::ProfileReader reader(platform::CodePage(), [&files] { return files.folder.path(); });
        const auto view = orders::OrderViewer(reader, objects).fullView(QStringLiteral("Toys"), QStringLiteral("Bob"));
        if (view->rows.size() != size_t(kItemLines))
            state.SkipWithError("wrong row count");
        store.calls.clear();
    }
}
BENCHMARK(FullOrderView1000Lines)->Unit(benchmark::kMillisecond);

void BasketNames10000(benchmark::State& state)
{
    ShopFiles files;
    platform::ObjectFactory objects;
    for (auto _ : state) {
        platform::ProfileReader reader(platform::CodePage(), [&files] { return files.folder.path(); });
        const QStringList names = orders::OrderViewer(reader, objects).basketNames(QStringLiteral("Toys"));
        if (names.size() != kBasketNames)
            state.SkipWithError("wrong name count");
    }
}
BENCHMARK(BasketNames10000)->Unit(benchmark::kMillisecond);

} // namespace
