// Load on the web server: 32 keep-alive connections on 127.0.0.1, each sending its requests one after the
// other as fast as the answers come, for a static .htm, a 19 KB .png, a 304 answer to the .htm's ETag and
// a page through a page runner that answers at once (the cost of the server alone, without the page host).
// Reports requests/s and the 99th percentile. The I/O threads are the default's. bench/http_compare.sh
// puts the same files beside nginx.
#include "loadclients.h"
#include "webserver/server.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <string>
#include <vector>

namespace {

namespace net = boost::asio;
using loadbench::Clock;

constexpr int kConnections = 32; // as many as the server lets one client address keep
constexpr int kRequestsPerConnection = 1000; // the most the server answers on one connection

QByteArray rows()
{
    QByteArray page = "<html><body><table>\r\n";
    for (int i = 0; i < 20; ++i)
        page += "<tr><td><input type=checkbox name=item" + QByteArray::number(i) + " value=ON></td><td>Item "
            + QByteArray::number(i) + "</td><td>$" + QByteArray::number(i * 3 + 1) + ".00</td></tr>\r\n";
    return page + "</table></body></html>\r\n";
}

class InstantRunner final : public kiv::webserver::PageRunner
{
public:
    kiv::webserver::PageResult run(const kiv::asp::HttpRequest&, std::stop_token) override
    {
        kiv::asp::HttpResponse response;
        response.headers.append(std::pair {QByteArray("Content-Type"), QByteArray("text/html")});
        response.body = m_body;
        return response;
    }

private:
    QByteArray m_body = rows();
};

// Reads one response; false when the connection failed or the answer was not of the status line expected.
bool readOk(net::ip::tcp::socket& socket, std::string& buffer, std::string_view statusLine)
{
    const std::size_t total = loadbench::readResponse(socket, buffer);
    if (total == 0 || buffer.compare(0, statusLine.size(), statusLine) != 0)
        return false;
    buffer.erase(0, total);
    return true;
}

// The value of a field of the first response on a new connection.
std::string fieldOf(unsigned short port, const std::string& request, std::string_view name)
{
    net::io_context io;
    net::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({net::ip::address_v4::loopback(), port}, error);
    net::write(socket, net::buffer(request), error);
    std::string buffer;
    loadbench::readResponse(socket, buffer);
    const std::size_t at = buffer.find(std::string(name) + ": ");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + name.size() + 2;
    return buffer.substr(start, buffer.find("\r\n", start) - start);
}

// A request for target, with the If-None-Match of its ETag when notModified, on 32 connections.
void runLoad(benchmark::State& state, const char* target, bool notModified = false)
{
    QTemporaryDir site;
    QFile file(site.filePath(QStringLiteral("storefront.htm")));
    file.open(QIODevice::WriteOnly);
    file.write(rows());
    file.close();
    QFile page(site.filePath(QStringLiteral("storefront.asp")));
    page.open(QIODevice::WriteOnly);
    page.close();
    QFile picture(site.filePath(QStringLiteral("picture.png")));
    picture.open(QIODevice::WriteOnly);
    QByteArray png("\x89PNG\r\n\x1a\n");
    while (png.size() < 19 * 1024)
        png += QByteArray::number(static_cast<qulonglong>(png.size()) * 2654435761ULL, 36);
    picture.write(png.left(19 * 1024));
    picture.close();

    InstantRunner runner;
    kiv::webserver::ServerOptions options;
    options.siteFolder = site.path();
    options.logFile = site.filePath(QStringLiteral(".log"));
    kiv::webserver::Server server(options, runner);
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::string request = std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (notModified)
        request.insert(request.size() - 2, "If-None-Match: " + fieldOf(server.port(), request, "ETag") + "\r\n");
    const std::string_view statusLine = notModified ? "HTTP/1.1 304" : "HTTP/1.1 200";
    state.counters["io_threads"] = kiv::webserver::ioThreadCount(options.ioThreads);

    for (auto _ : state) {
        std::vector<std::vector<Clock::duration>> latencies(kConnections);
        std::vector<int> failures(kConnections, 0);
        const double seconds = loadbench::runClients(kConnections, [&](int c) {
            net::io_context io;
            net::ip::tcp::socket socket(io);
            boost::system::error_code error;
            socket.connect({net::ip::address_v4::loopback(), server.port()}, error);
            socket.set_option(net::ip::tcp::no_delay(true), error);
            std::string buffer;
            latencies[c].reserve(kRequestsPerConnection);
            for (int i = 0; i < kRequestsPerConnection; ++i) {
                const auto sent = Clock::now();
                net::write(socket, net::buffer(request), error);
                if (error || !readOk(socket, buffer, statusLine)) {
                    ++failures[c];
                    return;
                }
                latencies[c].push_back(Clock::now() - sent);
            }
        });
        loadbench::reportLatencies(state, latencies, seconds);
        state.counters["failed"] = std::count_if(failures.begin(), failures.end(), [](int f) { return f > 0; });
        state.SetIterationTime(seconds);
    }
    server.stop();
}

void StaticHtm(benchmark::State& state)
{
    runLoad(state, "/storefront.htm");
}
void StaticPng(benchmark::State& state)
{
    runLoad(state, "/picture.png");
}
void NotModifiedHtm(benchmark::State& state)
{
    runLoad(state, "/storefront.htm", true);
}
void InstantPage(benchmark::State& state)
{
    runLoad(state, "/storefront.asp");
}

} // namespace

BENCHMARK(StaticHtm)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StaticPng)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotModifiedHtm)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InstantPage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
