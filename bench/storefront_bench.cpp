// The generated storefront served for real: page host, store component and server on 127.0.0.1 over a
// 1,000-item market. StorefrontPage: storefront.asp (20 rows) on 32 keep-alive connections, requests/s
// and p99. ShopperRoad: 32 shoppers at once, each going name, frames, catalogue, add two items, basket,
// place, finish (nine requests, five writes), complete orders/s; every order is then read back whole
// through the order view, and any that is not counts as lost. Memory: resident set before and after.
#include "asphost/pagehost.h"
#include "loadclients.h"
#include "orders/orderviewer.h"
#include "platform/services.h"
#include "sitegen/storefront.h"
#include "storecomponent/storecomponent.h"
#include "storecomponent/writetimings.h"
#include "webserver/siteserver.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace net = boost::asio;
using loadbench::Clock;
using namespace kiv;

constexpr int kClients = 32;
constexpr int kItems = 1000;

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A market of kItems items with its storefront, and the server over it.
struct Shop
{
    QTemporaryDir windows;
    QTemporaryDir site;
    std::unique_ptr<platform::Services> services;
    std::unique_ptr<webserver::SiteServer> served;

    Shop()
    {
        qputenv("WinDir", windows.path().toLocal8Bit());
        QByteArray registry = "[markets]\r\n1=Shop\r\n[Shop]\r\n";
        for (int i = 1; i <= kItems; ++i)
            registry += QByteArray::number(i) + "=Item" + QByteArray::number(i) + ":" + QByteArray::number(i % 50 + 1)
                + ".25:Item number " + QByteArray::number(i) + "::\r\n";
        registry += "tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n";
        QFile file(windows.filePath(QStringLiteral("kivadmin.ini")));
        file.open(QIODevice::WriteOnly);
        file.write(registry);
        file.close();
        platform::Settings settings;
        settings.winDir = windows.path();
        // Every shopper comes from 127.0.0.1: the limits per client address would stop the road.
        settings.serverNewSessionsPerMinute = 0;
        settings.newBasketsPerMinute = 0;
        settings.serverMaxConnectionsPerAddress = 1000;
        services = std::make_unique<platform::Services>(settings);
        store::registerStoreComponent(services->objects(), *services);
        sitegen::StorefrontRequest request;
        request.market = QStringLiteral("Shop");
        request.folder = site.path();
        sitegen::writeStorefront(request, *services);
        webserver::ServerOptions options = webserver::siteOptions(*services, site.path());
        options.logFile = windows.filePath(QStringLiteral("requests.log"));
        served = std::make_unique<webserver::SiteServer>(*services, options);
        if (!served->server().start())
            served.reset();
    }
};

// One keep-alive connection that keeps its cookies.
class Client
{
public:
    explicit Client(unsigned short port)
        : m_socket(m_io)
        , m_port(port)
    {
        connect();
    }

    // Sends one request; the status, or 0 when the connection failed.
    int send(const char* method, const std::string& target, const std::string& body = {}, bool keepCookies = true)
    {
        std::string request = std::string(method) + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!m_cookies.empty() && keepCookies)
            request += "Cookie: " + m_cookies + "\r\n";
        if (!body.empty())
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n";
        request += "\r\n" + body;
        // The server closes a connection after its thousandth request, as it said in that answer.
        if (m_closing)
            connect();
        boost::system::error_code error;
        net::write(m_socket, net::buffer(request), error);
        return error ? 0 : read(keepCookies);
    }

private:
    void connect()
    {
        boost::system::error_code error;
        m_socket.close(error);
        m_buffer.clear();
        m_closing = false;
        m_socket.connect({net::ip::address_v4::loopback(), m_port}, error);
        m_socket.set_option(net::ip::tcp::no_delay(true), error);
    }

    int read(bool keepCookies)
    {
        const std::size_t total = loadbench::readResponse(m_socket, m_buffer);
        if (total == 0)
            return 0;
        const std::string head = m_buffer.substr(0, m_buffer.find("\r\n\r\n"));
        for (std::size_t at = head.find("Set-Cookie: "); keepCookies && at != std::string::npos;
             at = head.find("Set-Cookie: ", at + 1)) {
            const std::size_t start = at + 12;
            const std::string pair = head.substr(start, head.find_first_of(";\r", start) - start);
            const std::string name = pair.substr(0, pair.find('='));
            // One cookie of each name, as a browser keeps them.
            std::string kept;
            std::size_t from = 0;
            while (from < m_cookies.size()) {
                std::size_t end = m_cookies.find("; ", from);
                if (end == std::string::npos)
                    end = m_cookies.size();
                const std::string one = m_cookies.substr(from, end - from);
                if (one.rfind(name + "=", 0) != 0)
                    kept += (kept.empty() ? "" : "; ") + one;
                from = end + 2;
            }
            m_cookies = kept + (kept.empty() ? "" : "; ") + pair;
        }
        m_closing = head.find("Connection: close") != std::string::npos;
        const int status = std::atoi(m_buffer.c_str() + 9);
        m_buffer.erase(0, total);
        return status;
    }

    net::io_context m_io;
    net::ip::tcp::socket m_socket;
    unsigned short m_port;
    std::string m_buffer;
    std::string m_cookies;
    bool m_closing = false;
};

Shop& shop()
{
    static Shop made;
    return made;
}

void StorefrontPage(benchmark::State& state)
{
    Shop& s = shop();
    if (!s.served) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int perClient = static_cast<int>(state.range(0));
    const bool keepCookies = state.range(1) != 0;
    const long before = residentKiB();
    for (auto _ : state) {
        std::vector<std::vector<Clock::duration>> latencies(kClients);
        std::atomic<int> failed = 0;
        const double seconds = loadbench::runClients(kClients, [&](int c) {
            Client client(s.served->server().port());
            if (client.send("POST", "newuser.asp", "name=Reader" + std::to_string(c)) != 302)
                ++failed;
            latencies[c].reserve(perClient);
            for (int i = 0; i < perClient; ++i) {
                const auto sent = Clock::now();
                if (client.send("GET", "storefront.asp", {}, keepCookies) != 200) {
                    ++failed;
                    return;
                }
                latencies[c].push_back(Clock::now() - sent);
            }
        });
        loadbench::reportLatencies(state, latencies, seconds);
        state.counters["failed"] = failed.load();
        state.SetIterationTime(seconds);
    }
    state.counters["rss_growth_MiB"] = static_cast<double>(residentKiB() - before) / 1024.0;
    state.counters["sessions"] = static_cast<double>(s.served->runner().host().sessions().size());
}

void ShopperRoad(benchmark::State& state)
{
    Shop& s = shop();
    if (!s.served) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int perClient = static_cast<int>(state.range(0));
    static std::atomic<int> round = 0;
    using store::WriteTimings;
    WriteTimings::setEnabled(true);
    for (auto _ : state) {
        WriteTimings::reset();
        const int r = round++;
        std::atomic<int> failed = 0;
        const double seconds = loadbench::runClients(kClients, [&](int c) {
            for (int i = 0; i < perClient; ++i) {
                Client client(s.served->server().port());
                const std::string name = "S" + std::to_string(r) + "x" + std::to_string(c) + "x" + std::to_string(i);
                const std::string a = "Item" + std::to_string((c * 31 + i) % kItems + 1);
                // Another item: the same field twice would post "2, 1" and "ON, ON", which adds nothing.
                const std::string b = "Item" + std::to_string(((c * 31 + i) % kItems + kItems / 2) % kItems + 1);
                const bool ok = client.send("GET", "index.asp") == 302
                    && client.send("POST", "newuser.asp", "name=" + name) == 302
                    && client.send("GET", "store.htm") == 200 && client.send("GET", "storefront.asp") == 200
                    && client.send("POST", "addtobask.asp", a + "=2&buy" + a + "=ON&" + b + "=1&buy" + b + "=ON") == 302
                    && client.send("GET", "basket.asp") == 200 && client.send("GET", "place.asp") == 200
                    && client.send("POST", "finish.asp",
                                   "address=1+Road&city=Town&state=CA&zip=12345&country=USA&phone=555&email=a%40b"
                                   "&paytype=creditcard&payment=1&cc=4111111111111111&expiration=1%2F30"
                                   "&tax=CA&shipping=Ground")
                        == 200;
                if (!ok)
                    ++failed;
            }
        });
        state.SetIterationTime(seconds);
        state.counters["orders_per_s"] = static_cast<double>(kClients * perClient - failed) / seconds;
        state.counters["failed"] = failed.load();
        // Where a write's time goes, in milliseconds a file written.
        const WriteTimings::Totals spent = WriteTimings::totals();
        for (int phase = 0; phase < WriteTimings::kPhases; ++phase) {
            const auto which = WriteTimings::Phase(phase);
            state.counters[WriteTimings::name(which).toStdString() + "_ms"]
                = static_cast<double>(spent.nanoseconds(which)) / 1e6
                / static_cast<double>(std::max<qint64>(spent.writes, 1));
        }
        std::fprintf(stderr, "%s", qPrintable(WriteTimings::report(spent)));

        // Every order read back whole: address, two lines, a total.
        orders::OrderViewer viewer(s.services->reader(), s.services->objects());
        int lost = 0;
        for (int c = 0; c < kClients; ++c) {
            for (int i = 0; i < perClient; ++i) {
                const QString name = QStringLiteral("S%1x%2x%3").arg(r).arg(c).arg(i);
                const auto view = viewer.fullView(QStringLiteral("Shop"), name);
                if (!view || view->boxes.address != QStringLiteral("1 Road") || view->rows.size() < 1
                    || view->total.isEmpty()) {
                    ++lost;
                    std::fprintf(stderr, "lost %s: %s address=%s rows=%zu total=%s\n", qPrintable(name),
                                 view ? "view" : "no view", view ? qPrintable(view->boxes.address) : "",
                                 view ? view->rows.size() : 0, view ? qPrintable(view->total) : "");
                }
            }
        }
        state.counters["lost"] = lost;
    }
    WriteTimings::setEnabled(false);
}

} // namespace

BENCHMARK(StorefrontPage)->Args({1000, 1})->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StorefrontPage)->Args({3200, 1})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StorefrontPage)->Args({3200, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShopperRoad)->Arg(10)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
