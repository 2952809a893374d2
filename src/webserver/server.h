#pragma once

#include "pagerunner.h"
#include "platform/result.h"
#include "serveroptions.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kiv::webserver {

struct ServerCore;

// The I/O threads when none are asked for: one a core, up to this many (a few threads keep many
// connections busy; the pages run on their own pool).
inline constexpr int kMostDefaultIoThreads = 8;
// The I/O threads a server runs for the options' ioThreads: that many, or for 0 the cores up to the most.
int ioThreadCount(int asked);

// The HTTP/1.1 server of one site folder: connections on a few I/O threads, pages on a worker pool of their
// own so that a slow page never holds up the sockets. The runner must outlive the server.
class Server
{
public:
    Server(ServerOptions options, PageRunner& runner);
    ~Server(); // stops NOLINT(bugprone-exception-escape): see the definition
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving; the reason in a sentence when it cannot (no such folder, address in use, ...).
    // A server starts once.
    Status start();
    // The address a browser opens: "http://127.0.0.1:PORT/". Empty before start.
    QString address() const;
    // The endpoints listened on: "127.0.0.1:PORT", "[::1]:PORT".
    QStringList endpoints() const { return m_endpoints; }
    quint16 port() const { return m_port; }
    const ServerOptions& options() const { return m_options; }

    // Stops accepting, closes idle connections, lets the requests in flight finish within the options'
    // stopGrace, then cancels the pages still running and closes what is left. Blocks until done.
    void stop();

private:
    struct Runtime;

    ServerOptions m_options;
    PageRunner& m_runner;
    std::unique_ptr<Runtime> m_runtime;
    QStringList m_endpoints;
    QString m_address;
    quint16 m_port = 0;
};

} // namespace kiv::webserver
