#include "connection.h"

#include "byteviews.h"
#include "errorpage.h"
#include "filereply.h"
#include "servercore.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_generator.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <functional>

namespace kiv::webserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kFirstRead = 8192;
constexpr std::size_t kMaxLingerBytes = std::size_t(4) * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(2);

template<class... Handlers> struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
// Clang 16, which builds the fuzz targets, deduces an aggregate's arguments only with a guide.
template<class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

// A completion handler that runs step(connection, arguments...) on this connection and lets nothing it throws
// leave the I/O thread.
template<class Step> auto Connection::guarded(Step step)
{
    return [self = shared_from_this(), step = std::move(step)](auto&&... arguments) mutable {
        try {
            std::invoke(step, *self, std::forward<decltype(arguments)>(arguments)...);
        } catch (const std::exception& error) {
            self->failed(error.what());
        } catch (...) {
            self->failed("an exception of unknown type");
        }
    };
}

// One line in the log; a request read and not yet answered gets a 500, else the connection closes.
void Connection::failed(const char* what) noexcept
{
    try {
        m_core->log.note(QByteArray("The server failed on a request from ")
                             .append(m_peer.address.toUtf8())
                             .append(": ")
                             .append(what));
    } catch (...) { // NOLINT(bugprone-empty-catch): a log that cannot be written has nowhere to say so
    }
    if (m_state == State::Reading || m_state == State::Running) {
        try {
            m_exchange.unread = m_state == State::Reading;
            m_exchange.keepAlive = false;
            sendStatus(StatusAnswer {.status = http::status::internal_server_error, .close = true});
            return;
        } catch (...) { // NOLINT(bugprone-empty-catch): nothing can be sent, so the connection closes
        }
    }
    close();
}

Connection::Connection(tcp::socket socket, std::shared_ptr<ServerCore> core)
    : m_core(std::move(core))
    , m_stream(std::move(socket))
{
    beast::error_code error;
    // Each answer goes out whole at once; waiting to fill a segment would hold the last part of an answer
    // until the client acknowledged the one before, which it delays.
    m_stream.socket().set_option(tcp::no_delay(true), error);
    const tcp::endpoint peer = m_stream.socket().remote_endpoint(error);
    if (!error) {
        const auto address = peer.address();
        m_peer.address
            = QString::fromStdString(address.is_v6() && address.to_v6().is_v4_mapped()
                                         ? net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string()
                                         : address.to_string());
        m_peer.port = peer.port();
    }
    const tcp::endpoint local = m_stream.socket().local_endpoint(error);
    if (!error) {
        m_peer.localAddress = QString::fromStdString(local.address().to_string());
        m_peer.localPort = local.port();
    }
}

Connection::~Connection()
{
    m_core->connectionClosed(m_id);
}

void Connection::start()
{
    m_progress.enter(ConnectionProgress::Phase::Waiting);
    const auto admission = m_core->admit(shared_from_this(), m_peer.address, m_progress);
    if (!admission) {
        close();
        return;
    }
    m_id = admission->id;
    if (admission->makingRoom)
        admission->makingRoom->evict();
    net::post(m_stream.get_executor(), guarded(&Connection::waitForRequest));
}

void Connection::closeIfIdle()
{
    net::post(m_stream.get_executor(), guarded([](Connection& connection) {
                  if (connection.m_state == State::Idle)
                      connection.close();
              }));
}

void Connection::closeNow()
{
    net::post(m_stream.get_executor(), guarded(&Connection::close));
}

void Connection::evict()
{
    net::post(m_stream.get_executor(), guarded([](Connection& connection) {
                  if (connection.m_progress.phase() == ConnectionProgress::Phase::Busy)
                      connection.m_progress.spare(); // its request came meanwhile
                  else
                      connection.close();
              }));
}

void Connection::close() noexcept
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_progress.enter(ConnectionProgress::Phase::Busy);
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    m_stream.close();
}

void Connection::waitForRequest()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Idle;
    if (m_core->stopping) {
        close();
        return;
    }
    if (m_buffer.size() > 0) {
        readRequest(); // the next request came with the last one
        return;
    }
    m_progress.enter(ConnectionProgress::Phase::Waiting);
    m_stream.expires_after(m_core->options.idleTimeout);
    m_stream.async_read_some(m_buffer.prepare(kFirstRead), guarded(&Connection::onFirstBytes));
}

void Connection::onFirstBytes(beast::error_code error, std::size_t bytes)
{
    if (error || m_state == State::Closed) {
        close(); // idle too long, closed by the client, or closed by stop()
        return;
    }
    m_buffer.commit(bytes);
    readRequest();
}

void Connection::readRequest()
{
    m_state = State::Reading;
    m_exchange = Exchange {};
    m_exchange.started = std::chrono::steady_clock::now();
    m_progress.enter(ConnectionProgress::Phase::Head, m_exchange.started);
    ++m_requests;
    m_parser.emplace();
    m_core->router.limit(*m_parser);
    // One deadline for the head from its first byte: a client trickling header lines cannot hold it open.
    m_stream.expires_at(m_exchange.started + m_core->options.headerDeadline);
    http::async_read_header(m_stream, m_buffer, *m_parser, guarded(&Connection::onHeader));
}

void Connection::onHeader(beast::error_code error, std::size_t)
{
    if (error) {
        refuse(error);
        return;
    }
    const auto& request = m_parser->get();
    m_exchange.method = bytesOf(request.method_string()).toByteArray();
    m_exchange.target = bytesOf(request.target()).toByteArray();
    m_exchange.client = m_core->router.client(request, m_peer).address;
    if (const auto refusal = m_core->router.afterHeader(*m_parser)) {
        refuseUnread(*refusal);
        return;
    }
    if (m_parser->is_done()) {
        handle();
        return;
    }
    // HTTP/1.0 has no interim answers, so its client is not told to go on.
    if (request.version() >= 11 && beast::iequals(request[http::field::expect], "100-continue")) {
        m_progress.enter(ConnectionProgress::Phase::Busy);
        m_stream.expires_after(m_core->options.writeTimeout);
        beast::async_write(m_stream,
                           http::message_generator(http::response<http::empty_body>(http::status::continue_, 11)),
                           guarded([](Connection& connection, beast::error_code writeError, std::size_t) {
                               if (writeError) {
                                   connection.close();
                                   return;
                               }
                               connection.startBody();
                           }));
        return;
    }
    startBody();
}

void Connection::startBody()
{
    m_bodyStarted = std::chrono::steady_clock::now();
    m_progress.enter(ConnectionProgress::Phase::Body, m_bodyStarted);
    readBody();
}

// Part by part, each within the time the body's bytes so far allow: a body trickled more slowly than the
// lowest rate is dropped, however it started.
void Connection::readBody()
{
    const std::uint64_t received = m_parser->get().body().size();
    m_progress.bodyArrived(received);
    m_stream.expires_at(m_bodyStarted + ConnectionProgress::bodyAllowance(received, m_core->options));
    http::async_read_some(m_stream, m_buffer, *m_parser, guarded(&Connection::onBodyPart));
}

void Connection::onBodyPart(beast::error_code error, std::size_t)
{
    if (error)
        refuse(error);
    else if (m_parser->is_done())
        handle();
    else
        readBody();
}

void Connection::refuse(beast::error_code error)
{
    if (m_state == State::Closed)
        return;
    if (const auto refusal = m_core->router.refusal(error, *m_parser))
        refuseUnread(*refusal);
    else
        close();
}

// A refusal before the whole request was read: the connection closes after it, lingering first.
void Connection::refuseUnread(const StatusAnswer& answer)
{
    m_exchange.unread = true;
    m_exchange.keepAlive = false;
    sendStatus(answer);
}

void Connection::handle()
{
    m_progress.enter(ConnectionProgress::Phase::Busy);
    Route route = m_core->router.route(m_parser->get(), m_peer);
    m_exchange.head = route.head;
    m_exchange.keepAlive = route.keepAlive;
    m_exchange.localClient = route.localClient;
    std::visit(Overloaded {
                   [this](const StatusAnswer& answer) { sendStatus(answer); },
                   [this](const FileAnswer& answer) { sendFile(answer); },
                   [this](asp::HttpRequest& page) { runPage(std::move(page)); },
               },
               route.answer);
}

void Connection::runPage(asp::HttpRequest request)
{
    m_state = State::Running;
    m_parser.reset(); // the body is in the request now
    m_core->pages.post([self = shared_from_this(), request = std::move(request)] {
        PageResult result = sendablePageResult(self->m_core->runner, request, self->m_core->stopPages.get_token(),
                                               self->m_core->options.maxHeaderBytes);
        net::post(self->m_stream.get_executor(),
                  self->guarded([result = std::move(result)](Connection& connection) mutable {
                      connection.sendPageResult(std::move(result));
                  }));
    });
}

void Connection::sendPageResult(PageResult result)
{
    if (m_state == State::Closed)
        return;
    if (!result) {
        m_core->log.note(scriptErrorLogText(result.error()));
        send(pageErrorResponse(result.error(), m_exchange.localClient, framing()), 500);
        return;
    }
    send(pageResponse(*result, m_core->options.codePage, framing()), result->status);
}

void Connection::sendFile(const FileAnswer& answer)
{
    if (auto reply = fileReply(m_core->files, answer, framing(), m_core->cacheControl)) {
        const int status = reply->status();
        send(std::move(*reply), status);
    } else {
        sendStatus(StatusAnswer {.status = http::status::not_found}); // gone since it was resolved
    }
}

void Connection::sendStatus(const StatusAnswer& answer)
{
    m_exchange.keepAlive = m_exchange.keepAlive && !answer.close;
    send(statusResponse(answer, framing()), static_cast<int>(answer.status));
}

// The answer to a request in flight when the server began to stop closes the connection, and so does the
// answer to the connection's last request allowed.
Framing Connection::framing()
{
    if (m_core->stopping || m_requests >= m_core->options.maxRequestsPerConnection)
        m_exchange.keepAlive = false;
    return {.head = m_exchange.head, .keepAlive = m_exchange.keepAlive};
}

template<class Generator> void Connection::send(Generator message, int status)
{
    if (m_state == State::Closed)
        return;
    m_state = State::Writing;
    m_progress.enter(ConnectionProgress::Phase::Busy);
    m_stream.expires_after(m_core->options.writeTimeout);
    beast::async_write(m_stream, std::move(message),
                       guarded([status](Connection& connection, beast::error_code error, std::size_t bytes) {
                           connection.onWritten(status, error, bytes);
                       }));
}

void Connection::onWritten(int status, beast::error_code error, std::size_t bytes)
{
    m_core->log.request(LoggedRequest {
        .method = m_exchange.method,
        .target = m_exchange.target,
        .status = status,
        .bytes = bytes,
        .duration
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_exchange.started),
        .client = m_exchange.client.isEmpty() ? m_peer.address : m_exchange.client,
    });
    if (error || m_state == State::Closed) {
        close(); // the client went away mid-response
        return;
    }
    if (!m_exchange.keepAlive) {
        if (m_exchange.unread)
            lingerThenClose();
        else
            close();
        return;
    }
    m_parser.reset();
    waitForRequest();
}

// Closing at once while a refused request's body is still arriving would reset the connection and could
// discard the answer before the client reads it; so stop sending, read and drop for a moment, then close.
void Connection::lingerThenClose()
{
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    m_buffer.clear();
    m_lingered = 0;
    m_progress.enter(ConnectionProgress::Phase::Lingering);
    m_stream.expires_after(kLingerTime);
    m_stream.async_read_some(m_buffer.prepare(kFirstRead), guarded(&Connection::onLinger));
}

void Connection::onLinger(beast::error_code error, std::size_t bytes)
{
    m_lingered += bytes;
    if (error || m_state == State::Closed || m_lingered > kMaxLingerBytes) {
        close();
        return;
    }
    m_buffer.clear();
    m_stream.async_read_some(m_buffer.prepare(kFirstRead), guarded(&Connection::onLinger));
}

} // namespace kiv::webserver
