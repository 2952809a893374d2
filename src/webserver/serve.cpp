/*
 * Runs a server in the foreground for a command line: it starts the server, reports where it
 * listens, blocks the calling thread until a stop signal comes, then stops the server. The address
 * goes to one stream alone, so a program reading it gets nothing else; sentences for people take
 * the other way, through the caller's writer or the error stream.
 */
#include "serve.h"

#include "listenaddress.h"
#include "server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>

namespace kiv::webserver {

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    const QByteArray line = text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
    // Output to a pipe or file is usually buffered in blocks, so without the flush a reader
    // waiting for the address could wait until exit.
    std::fflush(stream);
}

void say(const ServeStreams& streams, const QString& sentence)
{
    if (streams.say)
        streams.say(sentence);
    else
        printLine(streams.err, sentence);
}

} // namespace

int runUntilSignal(Server& server, const std::function<void(const QString& address)>& started, ServeStreams streams)
{
    // The signals are caught before the address is printed, so a Ctrl-C right after it still stops cleanly.
    boost::asio::io_context signalContext;
    boost::asio::signal_set stopSignals(signalContext, SIGINT, SIGTERM);
    // The handler is empty because its completion is what counts: this wait is the context's only
    // work, so run() below blocks until a signal comes and then returns.
    stopSignals.async_wait([](const boost::system::error_code&, int) {});

    if (auto result = server.start(); !result) {
        say(streams, result.error().message);
        return 1;
    }
    printLine(streams.out, server.address());
    const QString listen = server.options().listen;
    if (!listen.isEmpty()) {
        const auto asked = parseListenAddress(listen);
        const bool loopback = asked && isLoopbackAddress(asked->host);
        say(streams,
            loopback ? QStringLiteral("Listening on %1 as asked.").arg(server.endpoints().join(u", "))
                     : QStringLiteral("Listening on %1 as asked: other computers can reach this "
                                      "shop.")
                           .arg(server.endpoints().join(u", ")));
    }
    if (started)
        started(server.address());
    signalContext.run();
    server.stop();
    return 0;
}

} // namespace kiv::webserver
