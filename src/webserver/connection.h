#pragma once

#include "connectionprogress.h"
#include "pagerunner.h"
#include "responses.h"
#include "router.h"

#include <QByteArray>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message_generator.hpp>
#include <chrono>
#include <memory>
#include <optional>

namespace kiv::webserver {

struct ServerCore;

// One client connection: reads requests within the router's limits and its own deadlines (the head within a
// few seconds, a body at a lowest rate), sends what the router answers (a status or a file at once, a page
// once the worker pool ran it), keeps the connection alive between requests up to a count and lingers after a
// refusal. Every handler runs on the connection's strand, and none lets an exception out: the request it
// belonged to gets a 500, or the connection closes when nothing can be sent any more.
class Connection final : public std::enable_shared_from_this<Connection>
{
public:
    Connection(boost::asio::ip::tcp::socket socket, std::shared_ptr<ServerCore> core);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Registers with the core and waits for the first request; closes at once when the core refuses it.
    void start();
    // From any thread: closes the connection if it waits for a request (the server is stopping).
    void closeIfIdle();
    // From any thread: closes it whatever it does.
    void closeNow();
    // From any thread: closes it to make room for another, unless its request is being answered by now.
    void evict();

private:
    enum class State
    {
        Idle,
        Reading,
        Running,
        Writing,
        Closed
    };
    struct Exchange
    {
        std::chrono::steady_clock::time_point started;
        QByteArray method;
        QByteArray target;
        bool head = false;
        bool keepAlive = false;
        bool localClient = false;
        QString client; // as the log names it: the forwarded address behind the proxy
        bool unread = false; // refused before all of it was read
    };

    template<class Step> auto guarded(Step step);
    void failed(const char* what) noexcept;

    void waitForRequest();
    void onFirstBytes(boost::beast::error_code error, std::size_t bytes);
    void readRequest();
    void onHeader(boost::beast::error_code error, std::size_t bytes);
    void startBody();
    void readBody();
    void onBodyPart(boost::beast::error_code error, std::size_t bytes);
    void refuse(boost::beast::error_code error);
    void refuseUnread(const StatusAnswer& answer);
    void handle();
    void runPage(asp::HttpRequest request);
    void sendPageResult(PageResult result);
    void sendFile(const FileAnswer& answer);
    void sendStatus(const StatusAnswer& answer);
    Framing framing();
    // A message_generator or a FileReply.
    template<class Generator> void send(Generator message, int status);
    void onWritten(int status, boost::beast::error_code error, std::size_t bytes);
    void lingerThenClose();
    void onLinger(boost::beast::error_code error, std::size_t bytes);
    void close() noexcept;

    std::shared_ptr<ServerCore> m_core;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<RequestParser> m_parser;
    Exchange m_exchange;
    Peer m_peer;
    ConnectionProgress m_progress;
    std::chrono::steady_clock::time_point m_bodyStarted;
    int m_requests = 0; // read on this connection
    quint64 m_id = 0;
    State m_state = State::Idle;
    std::size_t m_lingered = 0;
};

} // namespace kiv::webserver
