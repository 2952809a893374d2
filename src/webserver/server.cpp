/*
 * Binds the listening sockets, deals connections out to the I/O threads and takes all of it down
 * in order. Starting builds a core shared by the connections and a runtime that holds contexts,
 * acceptors and threads; the runtime becomes the server's own only once everything is up. Each
 * accepted socket is tied to one context, wrapped in a connection and handed over, and the
 * acceptor then waits for the next. Stopping goes the other way: acceptors first, then
 * connections, pages and threads, since each step relies on the later ones still running.
 */
#include "server.h"

#include "connection.h"
#include "listenaddress.h"
#include "servercore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <future>
#include <thread>

namespace kiv::webserver {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
constexpr auto kCancelledPagesWait = std::chrono::seconds(2);
constexpr auto kForcedCloseWait = std::chrono::seconds(5);

QString endpointText(const tcp::endpoint& endpoint)
{
    const QString host = QString::fromStdString(endpoint.address().to_string());
    return (endpoint.address().is_v6() ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
        + QString::number(endpoint.port());
}

// What a browser on this machine opens for an endpoint: an unspecified address is reached on loopback.
QString browserAddress(const tcp::endpoint& endpoint)
{
    tcp::endpoint reachable = endpoint;
    if (endpoint.address().is_unspecified())
        reachable.address(endpoint.address().is_v6() ? net::ip::address(net::ip::address_v6::loopback())
                                                     : net::ip::address(net::ip::address_v4::loopback()));
    return QStringLiteral("http://") + endpointText(reachable) + QLatin1Char('/');
}

} // namespace

int ioThreadCount(int asked)
{
    if (asked > 0)
        return asked;
    // hardware_concurrency() may return 0 when the count is unknown, which becomes 1 here; 4 cores
    // give 4 threads and 32 give 8.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostDefaultIoThreads);
}

// One io_context per I/O thread, each run by that thread alone: a connection lives on one of them, so its
// handlers never run at once, and the threads share no scheduler queue (one queue for all of them made
// every thread wait on its lock). The acceptors live on the first and deal new connections out in turn.
struct Server::Runtime
{
    Runtime(std::shared_ptr<ServerCore> serverCore, int ioThreads)
        : core(std::move(serverCore))
    {
        for (int i = 0; i < ioThreads; ++i) {
            // The hint 1 tells Asio that a single thread runs this context. The work guard keeps
            // run() from returning while the context has no connection to serve.
            auto& context = contexts.emplace_back(std::make_unique<net::io_context>(1));
            work.push_back(net::make_work_guard(*context));
        }
    }

    net::io_context& acceptingContext() { return *contexts.front(); }

    std::expected<tcp::endpoint, boost::system::error_code> listen(const tcp::endpoint& endpoint, bool v6Only)
    {
        auto acceptor = std::make_unique<tcp::acceptor>(acceptingContext());
        boost::system::error_code error;
        acceptor->open(endpoint.protocol(), error);
        // The options have to be set between open and bind to count for the bind. Each step runs
        // only when those before it succeeded, so the first error is the one returned.
        if (!error && v6Only)
            acceptor->set_option(net::ip::v6_only(true), error);
        if (!error)
            acceptor->set_option(net::socket_base::reuse_address(true), error);
        if (!error)
            acceptor->bind(endpoint, error);
        if (!error)
            acceptor->listen(net::socket_base::max_listen_connections, error);
        if (error)
            return std::unexpected(error);
        // Asked for port 0, the system picks a free one; the endpoint read back holds the real
        // number.
        const tcp::endpoint bound = acceptor->local_endpoint(error);
        acceptors.push_back(std::move(acceptor));
        return bound;
    }

    void accept(tcp::acceptor& acceptor)
    {
        // With 3 contexts the sockets go to 0, 1, 2, 0 and so on. The socket belongs to the chosen
        // context, but the accept handler runs on the acceptor's own, which is why nextContext
        // needs no lock.
        net::io_context& next = *contexts[nextContext++ % contexts.size()];
        acceptor.async_accept(next, [this, &acceptor](boost::system::error_code error, tcp::socket socket) {
            // An accept may have completed just before the acceptor closed, its handler still
            // queued without an error; the is_open() test catches that one, and the socket closes
            // as it goes out of scope.
            if (error == net::error::operation_aborted || !acceptor.is_open())
                return;
            if (error) {
                // Out of file descriptors or the like: wait a moment rather than spin.
                auto timer = std::make_shared<net::steady_timer>(acceptingContext(), kAcceptRetry);
                // The handler holds the timer, which would otherwise be destroyed on return and
                // cancel its own wait.
                timer->async_wait([this, timer, &acceptor](boost::system::error_code) {
                    if (acceptor.is_open())
                        accept(acceptor);
                });
                return;
            }
            admit(std::move(socket));
            accept(acceptor);
        });
    }

    // The connection counts itself in with the core, or closes at once when the core refuses it.
    void admit(tcp::socket socket)
    {
        // A failure ends here so that the accept handler goes on to its next accept; one that
        // escaped would leave the acceptor with no wait pending.
        try {
            std::make_shared<Connection>(std::move(socket), core)->start();
        } catch (const std::exception& failure) {
            core->log.note(QByteArray("The server could not take a connection: ").append(failure.what()));
        }
    }

    // Every handler catches what it throws; should one not, the thread logs it and goes on serving.
    void run(net::io_context& io)
    {
        // Asio lets run() be called again after a handler threw, without a restart; a normal
        // return means the context was stopped or ran out of work.
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& failure) {
                core->log.note(QByteArray("The server went on after a failure: ").append(failure.what()));
            } catch (...) {
                core->log.note("The server went on after a failure of unknown type.");
            }
        }
    }

    // The acceptors are used on the accepting context's thread, so they are closed there too. The
    // caller blocks until that is done, so it must be another thread, and the I/O threads must
    // still be running.
    void closeAcceptors()
    {
        std::promise<void> closed;
        net::post(acceptingContext(), [this, &closed] {
            for (const auto& acceptor : acceptors) {
                boost::system::error_code ignored;
                acceptor->close(ignored);
            }
            closed.set_value();
        });
        closed.get_future().wait();
    }

    std::shared_ptr<ServerCore> core;
    // Members are destroyed in reverse order, so the acceptors and work guards go before the
    // contexts they refer to.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::size_t nextContext = 0; // on the accepting context's thread only
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<std::thread> threads;
};

Server::Server(ServerOptions options, PageRunner& runner)
    : m_options(std::move(options))
    , m_runner(runner)
{
}

// NOLINTNEXTLINE(bugprone-exception-escape): a join that throws is a fault no caller can mend
Server::~Server()
{
    stop();
}

Status Server::start()
{
    // The runtime is stored only at the end of a successful start, so a failed one can be tried
    // again, while a stopped server keeps its runtime and is refused here.
    if (m_runtime)
        return fail(QStringLiteral("The server has been started already."));
    if (m_options.siteFolder.isEmpty() || !QFileInfo(m_options.siteFolder).isDir())
        return fail(
            QStringLiteral("The folder %1 does not exist, so there is nothing to serve.").arg(m_options.siteFolder));

    tcp::endpoint wanted(net::ip::address_v4::loopback(), m_options.port);
    if (!m_options.listen.isEmpty()) {
        const auto listen = parseListenAddress(m_options.listen);
        if (!listen)
            return fail(listen.error());
        wanted = tcp::endpoint(net::ip::make_address(listen->host.toStdString()), listen->port);
    }

    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    auto core
        = std::make_shared<ServerCore>(m_options, m_runner, m_options.pageThreads > 0 ? m_options.pageThreads : cores);
    if (!m_options.logFile.isEmpty()) {
        if (auto opened = core->log.openFile(m_options.logFile); !opened)
            return fail(opened.error());
    }
    auto runtime = std::make_unique<Runtime>(core, ioThreadCount(m_options.ioThreads));

    const auto bound = runtime->listen(wanted, false);
    if (!bound)
        return fail(QStringLiteral("The server cannot listen on %1: %2.")
                        .arg(endpointText(wanted), QString::fromStdString(bound.error().message())));
    m_endpoints = {endpointText(*bound)};
    m_address = browserAddress(*bound);
    m_port = bound->port();
    if (m_options.listen.isEmpty()) {
        // ::1 on the same port where the machine has IPv6; a browser may resolve "localhost" to either.
        const auto v6 = runtime->listen(tcp::endpoint(net::ip::address_v6::loopback(), m_port), true);
        // Any other error, such as a machine without IPv6, leaves the server on IPv4 alone. A port
        // in use is refused because "localhost" could then lead the browser to the other program.
        if (v6)
            m_endpoints << endpointText(*v6);
        else if (v6.error() == net::error::address_in_use)
            return fail(
                QStringLiteral("The port %1 is in use on the IPv6 loopback address by another program.").arg(m_port));
    }

    // The first accepts are queued before any thread runs, so this thread uses nextContext and the
    // acceptors while nobody else can.
    for (const auto& acceptor : runtime->acceptors)
        runtime->accept(*acceptor);
    for (const auto& context : runtime->contexts)
        runtime->threads.emplace_back([runtime = runtime.get(), io = context.get()] { runtime->run(*io); });
    m_runtime = std::move(runtime);
    return {};
}

QString Server::address() const
{
    return m_address;
}

void Server::stop()
{
    // The exchange lets one call through; a later one, such as the destructor's after an explicit
    // stop(), returns at once. With the flag up the core also refuses sockets accepted but not yet
    // admitted.
    if (!m_runtime || m_runtime->core->stopping.exchange(true))
        return;
    Runtime& runtime = *m_runtime;
    ServerCore& core = *runtime.core;
    runtime.closeAcceptors();
    for (const auto& connection : core.liveConnections())
        connection->closeIfIdle();
    // The connections get stopGrace to finish, then 2 seconds after their pages are asked to stop,
    // then 5 after a forced close: at most stopGrace plus 7 seconds of waiting here. Each wait
    // ends early when the last connection leaves.
    if (!core.waitForNoConnections(m_options.stopGrace)) {
        core.stopPages.request_stop();
        if (!core.waitForNoConnections(kCancelledPagesWait)) {
            for (const auto& connection : core.liveConnections())
                connection->closeNow();
            core.waitForNoConnections(kForcedCloseWait);
        }
    }
    // A page may still run after its connection has gone, so the stop is requested on the quick
    // path too; a second request does nothing. The pages are joined while the I/O threads still
    // run.
    core.stopPages.request_stop();
    core.pages.join();
    runtime.work.clear();
    // Dropping the guards lets an idle context finish, while stop() makes run() return even with
    // handlers still pending, so the joins below do not wait for those.
    for (const auto& context : runtime.contexts)
        context->stop();
    for (std::thread& thread : runtime.threads)
        thread.join();
    // Accept and retry handlers hold references to the acceptors, so these go only once no thread
    // can run a handler.
    runtime.acceptors.clear();
}

} // namespace kiv::webserver
