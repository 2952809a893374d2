// The order view of 1,000 item lines and the basket names of a market with 10,000 of them: the
// layer alone, and with the Merchant Viewing page's widgets filled. Every run reads the files afresh,
// as the first view after the store component changed them does.
#include "fakestore.h"
#include "mainwindow/controlfactory.h"
#include "mainwindow/mainwindow.h"
#include "orders/orderviewer.h"
#include "platform/services.h"
#include "storecomponent/storecomponent.h"
#include "windowbench.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

constexpr int kItemLines = 1000;
constexpr int kBasketNames = 10000;

struct ShopFiles
{
    QTemporaryDir folder;
    QByteArray registry;
    QByteArray order;

    ShopFiles()
    {
        registry = "[markets]\r\n1=Toys\r\n[Toys]\r\n1=Widget:9.99:w:\r\n";
        for (int n = 1; n <= kBasketNames; ++n)
            registry += "Toys" + QByteArray::number(n) + "=Shopper" + QByteArray::number(n) + "\r\n";
        order = "[Bob]\r\naddress=1 Main St\r\ntown=Springfield\r\nstate=CA\r\nzip=90210\r\n"
                "country=USA\r\nemail=bob@example.com\r\nphone=555\r\npaytype=Visa\r\nccnumber=4111\r\n"
                "expires=12/29\r\nshiptype=Ground\r\nshipping=5.00\r\ntax=0.05\r\n";
        for (int n = 1; n <= kItemLines; ++n)
            order += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":2:9.99\r\n";
        relay();
    }

    // Lays both files anew (a new file replaces each), so no reader has them parsed already.
    void relay() const
    {
        write("kivadmin.ini", registry);
        write("Toys", order);
    }

    void write(const char* name, const QByteArray& bytes) const
    {
        QSaveFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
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

// The page's Click of namer, with the four lists and every box filled; the lines answered by a
// store component that keeps them in memory, or by the real one, which reads the order file.
void FullOrderView1000LinesOnPage(benchmark::State& state)
{
    ShopFiles files;
    qputenv("WinDir", QFile::encodeName(files.folder.path()));
    FakeStoreData store = thousandLineStore();
    platform::Services services {platform::Settings()};
    if (state.range(0) == 0)
        registerFakeStore(services.objects(), store);
    else
        store::registerStoreComponent(services.objects(), services);
    NoDialogs dialogs;
    ui::MainWindow window(services, dialogs);
    auto* market = ui::control<QComboBox>(&window, "Market");
    auto* namer = ui::control<QComboBox>(&window, "namer");
    market->setCurrentIndex(0);
    namer->setEditText(QStringLiteral("Bob"));
    for (auto _ : state) {
        state.PauseTiming();
        files.relay();
        store.calls.clear();
        state.ResumeTiming();
        Q_EMIT namer->activated(0);
        if (ui::control<QListWidget>(&window, "List3")->count() != kItemLines)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(FullOrderView1000LinesOnPage)->ArgName("realStore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page's Click of Market, with namer filled.
void SelectMarket10000NamesOnPage(benchmark::State& state)
{
    ShopFiles files;
    qputenv("WinDir", QFile::encodeName(files.folder.path()));
    platform::Services services {platform::Settings()};
    NoDialogs dialogs;
    ui::MainWindow window(services, dialogs);
    auto* market = ui::control<QComboBox>(&window, "Market");
    market->setCurrentIndex(0);
    for (auto _ : state) {
        state.PauseTiming();
        files.relay();
        state.ResumeTiming();
        Q_EMIT market->activated(0);
        if (ui::control<QComboBox>(&window, "namer")->count() != kBasketNames)
            state.SkipWithError("wrong name count");
    }
}
BENCHMARK(SelectMarket10000NamesOnPage)->Unit(benchmark::kMillisecond);

} // namespace
