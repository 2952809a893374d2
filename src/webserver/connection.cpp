#include "connection.h"

#include "asphost/formparser.h"
#include "clientidentity.h"
#include "contenttypes.h"
#include "errorpage.h"
#include "formfields.h"
#include "httpdate.h"
#include "servercore.h"

#include <QFile>
#include <QFileInfo>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace kiv::webserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kFirstRead = 8192;
constexpr std::size_t kMaxLingerBytes = std::size_t(4) * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::string_view kServerName = "Kiv-Storevane";

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}
QByteArrayView bytesOf(std::string_view text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

void addCommonHeaders(http::response_header<>& response)
{
    response.set(http::field::server, kServerName);
    response.set(http::field::date, view(currentHttpDate()));
}

// Header fields a page may not set: the server frames the message itself.
bool isFramingField(QByteArrayView name)
{
    for (const char* framing : {"content-length", "transfer-encoding", "connection", "keep-alive"}) {
        if (name.compare(framing, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A header a page set with a line break or NUL in it would split the response.
bool isSafeField(QByteArrayView text)
{
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

QString hostName(std::string_view host, const QString& fallback)
{
    if (host.empty())
        return fallback;
    if (host.front() == '[') {
        const std::size_t end = host.find(']');
        return end == std::string_view::npos ? fallback : QString::fromLatin1(bytesOf(host.substr(1, end - 1)));
    }
    return QString::fromLatin1(bytesOf(host.substr(0, host.find(':'))));
}

// The proxy adds its word after whatever the browser sent, so of several fields of one name the last counts.
QByteArrayView lastField(const http::request_header<>& request, std::string_view name)
{
    std::string_view value;
    for (auto [field, end] = request.equal_range(name); field != end; ++field)
        value = field->value();
    return bytesOf(value);
}

std::shared_ptr<http::response<http::empty_body>> headOnly(const http::response_header<>& header,
                                                           std::uint64_t contentLength, bool keepAlive)
{
    auto message = std::make_shared<http::response<http::empty_body>>(header);
    message->content_length(contentLength);
    message->keep_alive(keepAlive);
    return message;
}

} // namespace

Connection::Connection(tcp::socket socket, std::shared_ptr<ServerCore> core)
    : m_core(std::move(core))
    , m_stream(std::move(socket))
{
    beast::error_code error;
    const tcp::endpoint peer = m_stream.socket().remote_endpoint(error);
    if (!error) {
        const auto address = peer.address();
        m_peerAddress
            = QString::fromStdString(address.is_v6() && address.to_v6().is_v4_mapped()
                                         ? net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string()
                                         : address.to_string());
        m_peerPort = peer.port();
    }
    const tcp::endpoint local = m_stream.socket().local_endpoint(error);
    if (!error) {
        m_localAddress = QString::fromStdString(local.address().to_string());
        m_localPort = local.port();
    }
}

Connection::~Connection()
{
    m_core->connectionClosed(m_id);
}

void Connection::start()
{
    m_id = m_core->connectionOpened(shared_from_this());
    net::post(m_stream.get_executor(), beast::bind_front_handler(&Connection::waitForRequest, shared_from_this()));
}

void Connection::closeIfIdle()
{
    net::post(m_stream.get_executor(), [self = shared_from_this()] {
        if (self->m_state == State::Idle)
            self->close();
    });
}

void Connection::closeNow()
{
    net::post(m_stream.get_executor(), [self = shared_from_this()] { self->close(); });
}

void Connection::close()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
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
    m_stream.expires_after(m_core->options.idleTimeout);
    m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                             beast::bind_front_handler(&Connection::onFirstBytes, shared_from_this()));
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
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(m_core->options.maxHeaderBytes));
    m_parser->body_limit(static_cast<std::uint64_t>(m_core->options.maxBodyBytes));
    // One deadline for the whole request from its first byte: a client trickling bytes cannot hold it open.
    m_stream.expires_at(m_exchange.started + m_core->options.requestDeadline);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            beast::bind_front_handler(&Connection::onHeader, shared_from_this()));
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
    // A transfer coding that does not end in chunked leaves the body's end to guesswork: a proxy in
    // front could read the bytes after the headers as a body where this server would read a request.
    if (request.count(http::field::transfer_encoding) > 0 && !m_parser->chunked()) {
        m_exchange.unread = true;
        sendStatus(400, "Bad Request", false);
        return;
    }
    if (m_parser->is_done()) {
        handle();
        return;
    }
    if (beast::iequals(request[http::field::expect], "100-continue")) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        net::async_write(m_stream, net::buffer(kContinue.data(), kContinue.size()),
                         [self = shared_from_this()](beast::error_code writeError, std::size_t) {
                             if (writeError)
                                 self->close();
                             else
                                 self->readBody();
                         });
        return;
    }
    readBody();
}

void Connection::readBody()
{
    http::async_read(m_stream, m_buffer, *m_parser,
                     beast::bind_front_handler(&Connection::onRequest, shared_from_this()));
}

void Connection::onRequest(beast::error_code error, std::size_t)
{
    if (error)
        refuse(error);
    else
        handle();
}

void Connection::refuse(beast::error_code error)
{
    if (m_state == State::Closed)
        return;
    m_exchange.unread = true;
    if (error == http::error::header_limit) {
        // The parser keeps the target once the request line is complete: without it, that line was too long.
        if (m_parser->get().target().empty())
            sendStatus(414, "URI Too Long", false);
        else
            sendStatus(431, "Request Header Fields Too Large", false);
    } else if (error == http::error::body_limit) {
        sendStatus(413, "Payload Too Large", false);
    } else if (error == beast::error::timeout || error == http::error::end_of_stream || error == net::error::eof
               || error == net::error::operation_aborted || error == net::error::connection_reset
               || error == http::error::partial_message) {
        close(); // too slow, or gone: nobody to answer
    } else {
        sendStatus(400, "Bad Request", false);
    }
}

void Connection::handle()
{
    auto& request = m_parser->get();
    const ServerOptions& options = m_core->options;
    m_exchange.head = request.method() == http::verb::head;
    m_exchange.keepAlive = request.keep_alive() && !m_core->stopping;

    const ClientIdentity client
        = identifyClient(m_peerAddress, options.behindProxy, lastField(request, "X-Forwarded-For"),
                         lastField(request, "X-Forwarded-Proto"));
    m_exchange.localClient = client.local;
    if (!client.local && !m_core->limiter.allow(client.address)) {
        sendStatus(429, "Too Many Requests", m_exchange.keepAlive, {{"Retry-After", "1"}});
        return;
    }
    const http::verb method = request.method();
    if (method != http::verb::get && method != http::verb::head && method != http::verb::post) {
        sendStatus(501, "Not Implemented", m_exchange.keepAlive);
        return;
    }

    const QByteArrayView target = m_exchange.target;
    const qsizetype mark = target.indexOf('?');
    const QByteArrayView path = mark < 0 ? target : target.first(mark);
    const QByteArrayView query = mark < 0 ? QByteArrayView() : target.sliced(mark + 1);
    if (formFieldCount(query) > options.maxFormFields) {
        sendStatus(400, "Bad Request", false);
        return;
    }

    const ResolvedPath resolved = m_core->resolver.resolve(path);
    switch (resolved.kind) {
    case ResolvedPath::Kind::BadRequest:
        sendStatus(400, "Bad Request", false);
        return;
    case ResolvedPath::Kind::NotFound:
        sendStatus(404, "Not Found", m_exchange.keepAlive);
        return;
    case ResolvedPath::Kind::Forbidden:
        sendStatus(403, "Forbidden", m_exchange.keepAlive);
        return;
    case ResolvedPath::Kind::Redirect: {
        QByteArray location = resolved.location;
        if (mark >= 0)
            location += '?' + query.toByteArray();
        sendStatus(301, "Moved Permanently", m_exchange.keepAlive, {{"Location", location}});
        return;
    }
    case ResolvedPath::Kind::StaticFile:
        if (method == http::verb::post)
            sendStatus(405, "Method Not Allowed", m_exchange.keepAlive, {{"Allow", "GET, HEAD"}});
        else
            sendFile(resolved.file, resolved.path);
        return;
    case ResolvedPath::Kind::Page:
        break;
    }

    asp::HttpRequest page;
    page.method = bytesOf(request.method_string()).toByteArray();
    page.path = resolved.path;
    page.pageFile = resolved.file;
    page.query = query.toByteArray();
    if (method == http::verb::post) {
        if (asp::isUrlEncodedForm(bytesOf(request[http::field::content_type]))
            && formFieldCount(bytesOf(request.body())) > options.maxFormFields) {
            sendStatus(413, "Payload Too Large", false);
            return;
        }
        page.body = QByteArray::fromStdString(request.body());
    }
    for (const auto& field : request)
        page.headers.append({bytesOf(field.name_string()).toByteArray(), bytesOf(field.value()).toByteArray()});
    page.remoteAddress = client.address;
    page.remotePort = m_peerPort;
    page.serverName = hostName(request[http::field::host], m_localAddress);
    page.serverPort = m_localPort;
    page.https = client.https;
    page.localClient = client.local;
    runPage(std::move(page));
}

void Connection::runPage(asp::HttpRequest request)
{
    m_state = State::Running;
    m_parser.reset(); // the body is in the request now
    net::post(m_core->pages, [self = shared_from_this(), request = std::move(request)] {
        PageResult result;
        try {
            result = self->m_core->runner.run(request, self->m_core->stopPages.get_token());
        } catch (const std::exception&) {
            result = std::unexpected(PageError {.category = QStringLiteral("Active Server Pages error"),
                                                .file = request.path,
                                                .description = QStringLiteral("The page could not be run.")});
        }
        net::post(self->m_stream.get_executor(),
                  [self, result = std::move(result)]() mutable { self->sendPageResult(std::move(result)); });
    });
}

void Connection::sendPageResult(PageResult result)
{
    if (m_state == State::Closed)
        return;
    if (!result) {
        m_core->log.note(scriptErrorLogText(result.error()));
        auto message = std::make_shared<http::response<http::string_body>>(http::status::internal_server_error, 11);
        addCommonHeaders(*message);
        message->set(http::field::content_type, "text/html; charset=utf-8");
        message->body() = scriptErrorPage(result.error(), m_exchange.localClient).toStdString();
        message->keep_alive(m_exchange.keepAlive);
        message->prepare_payload();
        if (m_exchange.head)
            send(headOnly(message->base(), message->body().size(), m_exchange.keepAlive), 500);
        else
            send(std::move(message), 500);
        return;
    }
    asp::HttpResponse& page = *result;
    auto message = std::make_shared<http::response<http::string_body>>();
    message->version(11);
    message->result(static_cast<unsigned>(page.status));
    if (!page.reason.isEmpty() && isSafeField(page.reason))
        message->reason(view(page.reason));
    addCommonHeaders(*message);
    bool typed = false;
    for (const auto& [name, value] : page.headers) {
        if (name.isEmpty() || isFramingField(name) || !isSafeField(name) || !isSafeField(value))
            continue;
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
        message->insert(view(name), view(value));
    }
    if (!typed)
        message->set(http::field::content_type, "text/html; charset=" + m_core->options.codePage.toStdString());
    message->keep_alive(m_exchange.keepAlive);
    if (m_exchange.head) {
        send(headOnly(message->base(), static_cast<std::uint64_t>(page.body.size()), m_exchange.keepAlive),
             page.status);
        return;
    }
    message->body() = page.body.toStdString();
    message->prepare_payload();
    send(std::move(message), page.status);
}

void Connection::sendFile(const QString& file, const QString& name)
{
    http::file_body::value_type body;
    beast::error_code error;
    body.open(QFile::encodeName(file).constData(), beast::file_mode::scan, error);
    if (error) {
        sendStatus(404, "Not Found", m_exchange.keepAlive);
        return;
    }
    const std::uint64_t size = body.size();
    http::response_header<> header;
    header.version(11);
    header.result(http::status::ok);
    addCommonHeaders(header);
    header.set(http::field::content_type, view(contentTypeFor(QFileInfo(name).fileName(), m_core->options.codePage)));
    if (m_exchange.head) {
        send(headOnly(header, size, m_exchange.keepAlive), 200);
        return;
    }
    auto message = std::make_shared<http::response<http::file_body>>(std::move(header), std::move(body));
    message->content_length(size);
    message->keep_alive(m_exchange.keepAlive);
    send(std::move(message), 200);
}

void Connection::sendStatus(int status, QByteArrayView reason, bool keepAlive,
                            std::initializer_list<std::pair<QByteArrayView, QByteArrayView>> headers)
{
    keepAlive = keepAlive && m_exchange.keepAlive;
    m_exchange.keepAlive = keepAlive;
    auto message = std::make_shared<http::response<http::string_body>>();
    message->version(11);
    message->result(static_cast<unsigned>(status));
    message->reason(view(reason));
    addCommonHeaders(*message);
    message->set(http::field::content_type, "text/html; charset=utf-8");
    for (const auto& [name, value] : headers)
        message->set(view(name), view(value));
    message->keep_alive(keepAlive);
    message->body() = statusPage(status, reason).toStdString();
    message->prepare_payload();
    if (m_exchange.head)
        send(headOnly(message->base(), message->body().size(), m_exchange.keepAlive), status);
    else
        send(std::move(message), status);
}

template<class Message> void Connection::send(std::shared_ptr<Message> message, int status)
{
    if (m_state == State::Closed)
        return;
    if (m_core->stopping && m_exchange.keepAlive) {
        m_exchange.keepAlive = false; // the answer to a request in flight when the server began to stop
        message->keep_alive(false);
    }
    m_state = State::Writing;
    m_stream.expires_after(m_core->options.writeTimeout);
    Message& written = *message;
    m_response = std::move(message);
    http::async_write(m_stream, written, beast::bind_front_handler(&Connection::onWritten, shared_from_this(), status));
}

void Connection::onWritten(int status, beast::error_code error, std::size_t bytes)
{
    m_response.reset();
    m_core->log.request(LoggedRequest {
        .method = m_exchange.method,
        .target = m_exchange.target,
        .status = status,
        .bytes = bytes,
        .duration
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_exchange.started),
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
    m_stream.expires_after(kLingerTime);
    m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                             beast::bind_front_handler(&Connection::onLinger, shared_from_this()));
}

void Connection::onLinger(beast::error_code error, std::size_t bytes)
{
    m_lingered += bytes;
    if (error || m_state == State::Closed || m_lingered > kMaxLingerBytes) {
        close();
        return;
    }
    m_buffer.clear();
    m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                             beast::bind_front_handler(&Connection::onLinger, shared_from_this()));
}

} // namespace kiv::webserver
