#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace kiv::webserver {

// Everything the server is told. siteOptions() fills the parts that are settings (the code page and the
// limits) from the program's; the defaults are those of a preview on this machine, and the settings' own.
struct ServerOptions
{
    QString siteFolder; // the one folder served
    QString windowsDirectory; // its own files (registry, order files, locks) are never served
    QString codePage = QStringLiteral("windows-1252"); // charset of .htm, .html and .txt files
    QString defaultPage; // tried first for a folder; then index.htm, index.asp, default.htm
    QString extraContentTypes; // static files sent beyond the fixed list: "suffix=type" entries (ContentTypes)
    // Sent with every static file and its 304; empty: none. A value with a control character is not sent.
    QString cacheControl = QStringLiteral("no-cache");

    // Empty: 127.0.0.1 and, where the machine has it, ::1, both on `port` (0: a free port).
    // Otherwise one address as "ADDRESS:PORT" or "[V6ADDRESS]:PORT".
    QString listen;
    quint16 port = 0;

    // Client address and scheme come from X-Forwarded-For / X-Forwarded-Proto only when set.
    bool behindProxy = false;
    int requestsPerSecondPerClient = 0; // 0: no limit; loopback clients are never limited

    int ioThreads = 0; // 0: the number of cores, at most kMostDefaultIoThreads (server.h)
    int pageThreads = 0; // 0: the number of cores
    // At the cap a new connection takes the place of the one slowest to send its request (see ServerCore).
    int maxConnections = 512;
    int maxConnectionsPerAddress = 32; // from one client address; not behind a proxy, where all are the proxy's
    int maxRequestsPerConnection = 1000; // then the answer says Connection: close
    int maxHeaderBytes = 16 * 1024; // request line and headers
    int maxBodyBytes = 1024 * 1024;
    int maxFormFields = 1000; // in the query and in a urlencoded body, each

    std::chrono::milliseconds headerDeadline {5'000}; // from a request's first byte to the end of its headers
    // A body keeps up this rate after its first bodyGrace, or the connection is dropped.
    int minBodyBytesPerSecond = 1024;
    std::chrono::milliseconds bodyGrace {1'000};
    std::chrono::milliseconds idleTimeout {5'000}; // a keep-alive connection waiting for its next request
    std::chrono::milliseconds writeTimeout {30'000}; // sending one response
    std::chrono::milliseconds stopGrace {10'000}; // how long stop() lets requests in flight finish

    QString logFile; // empty: standard error
};

} // namespace kiv::webserver
