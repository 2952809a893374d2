// The page host's target: storefront.asp of a 20-item market through the host, the page compiled once and
// the real store component answering its 20 listsale calls, at most 250 µs a request after the first; and
// addtobask.asp with nothing bought, whose page holds a block per item of the market, at most 8 ms a request
// at 32,766 items; the first compile of that page (5.7 MB) at most 150 ms.
#include "asphost/pagehost.h"
#include "asphost/pagesource.h"
#include "platform/services.h"
#include "sitegen/storefront.h"
#include "storecomponent/storecomponent.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

// A Windows directory with the market Toys of 20 items (or as many as asked), its storefront generated into
// a site folder, and a shopper's session.
class Storefront
{
public:
    explicit Storefront(int items = 20)
    {
        qputenv("WinDir", QFile::encodeName(m_windows.path()));
        QByteArray registry = "[markets]\r\n1=Toys\r\n[Toys]\r\n";
        for (int n = 1; n <= items; ++n)
            registry += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":1.25:Item number "
                + QByteArray::number(n) + ":http://shop.example/p/" + QByteArray::number(n) + ".png\r\n";
        registry += "tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\nToys1=Zoe\r\n";
        QFile file(m_windows.filePath(QStringLiteral("kivadmin.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(registry) != registry.size())
            std::abort();
        file.close();
        m_services = std::make_unique<platform::Services>(platform::Settings {});
        store::registerStoreComponent(m_services->objects(), *m_services);
        if (!sitegen::writeStorefront({.market = QStringLiteral("Toys"), .folder = m_site.path()}, *m_services)
                 .complete())
            std::abort();
        m_host = std::make_unique<asp::PageHost>(*m_services, m_site.path());
        const QString session = m_host->openSession({{QStringLiteral("name"), QStringLiteral("Zoe")}});
        m_request.path = QStringLiteral("/storefront.asp");
        m_request.pageFile = m_site.filePath(QStringLiteral("storefront.asp"));
        m_request.headers.append({QByteArrayLiteral("Cookie"), "ASPSESSIONID=" + session.toLatin1()});
    }

    asp::HttpResponse run() { return m_host->run(m_request); }

    // addtobask.asp posted from a storefront page of 20 items with none ticked: the page goes through every
    // item's block and adds nothing.
    asp::HttpResponse runAddNothing()
    {
        asp::HttpRequest request = m_request;
        request.method = "POST";
        request.path = QStringLiteral("/addtobask.asp");
        request.pageFile = m_site.filePath(QStringLiteral("addtobask.asp"));
        request.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
        for (int n = 1; n <= 20; ++n)
            request.body += (n > 1 ? "&Item" : "Item") + QByteArray::number(n) + "=1";
        return m_host->run(request);
    }

    // The first compile of a page of the site, as a page cache that has not seen it does it.
    asp::PageResult compilePage(asp::PageCache& cache, const QString& page) const
    {
        return cache.page(m_site.filePath(page), m_site.path(), m_services->codePage());
    }

    // The page's script, built from its file as the first compile builds it.
    bool buildScript(const QString& page) const
    {
        return asp::buildPageScript(m_site.filePath(page), m_site.path(), m_services->codePage()).has_value();
    }

    // A page with no store component call: what every request costs the host.
    asp::HttpResponse runTitle()
    {
        asp::HttpRequest request = m_request;
        request.path = QStringLiteral("/title.asp");
        request.pageFile = m_site.filePath(QStringLiteral("title.asp"));
        return m_host->run(request);
    }

    // What the page asks of the store component, called directly: the share of a request that is not the host's.
    void listsale()
    {
        auto object = m_services->objects()
                          .create(QStringLiteral("Kiv.Storevane"),
                                  platform::CreationContext {platform::Role::Shopper, QStringLiteral("127.0.0.1")})
                          .value();
        for (int x = 1; x <= 20; ++x) {
            QVariantList arguments {x, QStringLiteral("Toys")};
            benchmark::DoNotOptimize(object->invoke(u"listsale", arguments));
        }
    }

private:
    QTemporaryDir m_windows;
    QTemporaryDir m_site;
    std::unique_ptr<platform::Services> m_services;
    std::unique_ptr<asp::PageHost> m_host;
    asp::HttpRequest m_request;
};

void storefrontRequest(benchmark::State& state)
{
    Storefront shop;
    const asp::HttpResponse first = shop.run();
    if (first.status != 200 || first.body.count("name=\"buy") != 20)
        state.SkipWithError("storefront.asp did not list the 20 items");
    for (auto _ : state) {
        auto response = shop.run();
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(storefrontRequest)->Unit(benchmark::kMicrosecond);

void titleRequest(benchmark::State& state)
{
    Storefront shop;
    if (shop.runTitle().status != 200)
        state.SkipWithError("title.asp did not run");
    for (auto _ : state) {
        auto response = shop.runTitle();
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(titleRequest)->Unit(benchmark::kMicrosecond);

void addToBasketNothingBought(benchmark::State& state)
{
    Storefront shop(static_cast<int>(state.range(0)));
    const asp::HttpResponse first = shop.runAddNothing();
    if (first.status != 302)
        state.SkipWithError("addtobask.asp did not send the shopper on");
    for (auto _ : state) {
        auto response = shop.runAddNothing();
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(addToBasketNothingBought)->Arg(1000)->Arg(32766)->Unit(benchmark::kMillisecond);

void addToBasketFirstCompile(benchmark::State& state)
{
    Storefront shop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto cache = std::make_unique<asp::PageCache>();
        if (!shop.compilePage(*cache, QStringLiteral("addtobask.asp")))
            state.SkipWithError("addtobask.asp did not compile");
        state.PauseTiming(); // a compiled page lives on in the cache: its release is no part of the compile
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(addToBasketFirstCompile)->Arg(32766)->Unit(benchmark::kMillisecond);

// The share of the first compile that reads the page and turns it into one script.
void addToBasketScriptBuild(benchmark::State& state)
{
    Storefront shop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!shop.buildScript(QStringLiteral("addtobask.asp")))
            state.SkipWithError("addtobask.asp could not be read");
    }
}
BENCHMARK(addToBasketScriptBuild)->Arg(32766)->Unit(benchmark::kMillisecond);

void storeComponentAlone(benchmark::State& state)
{
    Storefront shop;
    for (auto _ : state)
        shop.listsale();
}
BENCHMARK(storeComponentAlone)->Unit(benchmark::kMicrosecond);

} // namespace
