#pragma once

#include <QString>
#include <cstdio>
#include <functional>

namespace kiv::webserver {

class Server;

struct ServeStreams
{
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Where the sentences go (the listening notice, why the server could not start); without it, a
    // line each on err. The command line passes its own writer, so they read as its other messages.
    std::function<void(const QString& sentence)> say;
};

// What `storevane serve` does with a server: starts it, prints exactly one line on `out`, the address to
// open, and flushes it; says on `err` when it listens on an address it was asked for; calls `started` with
// the address (to open a browser); then serves until SIGINT or SIGTERM and stops, letting the requests in
// flight finish. Returns the exit code: 0 after a clean stop, 1 when the server could not start (the reason
// on `err`).
int runUntilSignal(Server& server, const std::function<void(const QString& address)>& started = {},
                   ServeStreams streams = {});

} // namespace kiv::webserver
