// The store component's targets: addto into a market with 1,000 baskets (at most 5 ms a call) and
// ordering there (the same); the
// enumeration of 32,767 items by itemsale on one instance (at most 0.25 s in all, the listing reading the
// registry's version once, at item 1); 20 listsale calls of a 10,000-item market (at most 2 ms in all).
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

// A Windows directory of its own with a market Toys of itemCount items and basketCount baskets, every
// odd one a placed order and every even one a basket still being filled.
class Shop
{
public:
    Shop(int itemCount, int basketCount)
    {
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
            if (n % 2 == 0)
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
        auto answer = shop.client().ordering("Shopper1001", "1 Main St", "Springfield", "CA", "90210", "USA",
                                             "555-0100", "shopper@example.com", "Toys");
        if (!answer || answer->refused)
            state.SkipWithError("ordering failed");
        // The placed order is taken away again, so that every call places a new one.
        state.PauseTiming();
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

} // namespace
