#include "router.h"

#include "asphost/formparser.h"
#include "byteviews.h"
#include "crosssite.h"
#include "formfields.h"

#include <QFileInfo>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace kiv::webserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

QString hostName(std::string_view host, const QString& fallback)
{
    const std::optional<Authority> authority = splitAuthority(host);
    return host.empty() || !authority ? fallback : QString::fromLatin1(bytesOf(authority->host));
}

// A request target as the router reads it: the path and the query, and in the absolute form
// ("http://shop.example:8080/index.asp?a=1"), which a server takes as well as the path alone, the site it
// names in place of Host.
struct Target
{
    std::string_view site; // empty in the origin form
    QByteArrayView path;
    std::optional<QByteArrayView> query;
};

// Nothing for an absolute form whose authority is not a host with at most a port; another scheme is left
// to the path, which then does not start with "/".
std::optional<Target> splitTarget(std::string_view text)
{
    Target target;
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (text.size() <= scheme.size() || !beast::iequals(text.substr(0, scheme.size()), scheme))
            continue;
        text.remove_prefix(scheme.size());
        const std::size_t end = text.find_first_of("/?");
        target.site = text.substr(0, end);
        if (target.site.empty() || !isValidHost(target.site))
            return std::nullopt;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
        break;
    }
    const QByteArrayView bytes = bytesOf(text);
    const qsizetype mark = bytes.indexOf('?');
    target.path = mark < 0 ? bytes : bytes.first(mark);
    if (mark >= 0)
        target.query = bytes.sliced(mark + 1);
    if (!target.site.empty() && target.path.isEmpty())
        target.path = "/";
    return target;
}

// Whether the last of a field's comma-separated codings, its parameters aside, is chunked.
bool endsInChunked(std::string_view codings)
{
    std::string_view last = codings.substr(codings.rfind(',') + 1);
    last = last.substr(0, last.find(';'));
    return beast::iequals(viewOf(asp::trimmedView(bytesOf(last))), "chunked");
}

// The proxy adds its word after whatever the browser sent, so of several fields of one name the last counts.
QByteArrayView lastField(const http::request_header<>& request, std::string_view name)
{
    std::string_view value;
    for (auto [field, end] = request.equal_range(name); field != end; ++field)
        value = field->value();
    return bytesOf(value);
}

// Fields that hold a list, as one: a list may come in several fields of one name.
QByteArray joinedFields(const http::request_header<>& request, http::field name)
{
    QByteArray joined;
    for (auto [field, end] = request.equal_range(name); field != end; ++field)
        joined.append(joined.isEmpty() ? "" : ", ").append(bytesOf(field->value()));
    return joined;
}

StatusAnswer refused(http::status status)
{
    return StatusAnswer {.status = status, .close = true};
}

StatusAnswer answered(http::status status, http::field field = http::field::unknown, std::string value = {})
{
    StatusAnswer answer {.status = status};
    if (field != http::field::unknown)
        answer.header.emplace(field, std::move(value));
    return answer;
}

} // namespace

Router::Router(const ServerOptions& options)
    : m_options(options)
    , m_resolver(options.siteFolder, options.windowsDirectory, options.defaultPage)
    , m_limiter(options.requestsPerSecondPerClient)
    , m_types(options.codePage, options.extraContentTypes)
{
}

void Router::limit(RequestParser& parser) const
{
    parser.header_limit(static_cast<std::uint32_t>(m_options.maxHeaderBytes));
    parser.body_limit(static_cast<std::uint64_t>(m_options.maxBodyBytes));
}

std::optional<StatusAnswer> Router::afterHeader(const RequestParser& parser) const
{
    const auto& request = parser.get();
    // A request names its site once, as a host and at most a port; of two, a proxy in front and this server
    // could each take another.
    const std::size_t hosts = request.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && request.version() >= 11) || !isValidHost(request[http::field::host]))
        return refused(http::status::bad_request);
    if (request.count(http::field::transfer_encoding) == 0)
        return std::nullopt;
    // Where the body ends must be read alike by every server on the way, or the bytes after it could pass
    // for a request of their own: so one field, never beside Content-Length, not in HTTP/1.0 (which has no
    // chunked coding), and ending in chunked.
    if (request.count(http::field::transfer_encoding) > 1 || request.version() < 11
        || request.count(http::field::content_length) > 0)
        return refused(http::status::bad_request);
    const std::string_view codings = request[http::field::transfer_encoding];
    if (!endsInChunked(codings))
        return refused(http::status::bad_request);
    // Chunked alone is what this server reads; another coding before it, a parameter or a tab before the
    // value is what nginx refuses as not implemented, and so does this server.
    if (!beast::iequals(codings, "chunked") || parser.codingAfterTab())
        return refused(http::status::not_implemented);
    return std::nullopt;
}

std::optional<StatusAnswer> Router::refusal(beast::error_code error, const RequestParser& parser) const
{
    if (error == http::error::header_limit) {
        // The parser keeps the target once the request line is complete: without it, that line was too long.
        return refused(parser.get().target().empty() ? http::status::uri_too_long
                                                     : http::status::request_header_fields_too_large);
    }
    if (error == http::error::body_limit)
        return refused(http::status::payload_too_large);
    if (error == beast::error::timeout || error == http::error::end_of_stream || error == net::error::eof
        || error == net::error::operation_aborted || error == net::error::connection_reset
        || error == http::error::partial_message)
        return std::nullopt; // too slow, or gone: nobody to answer
    return refused(http::status::bad_request);
}

ClientIdentity Router::client(const http::request_header<>& request, const Peer& peer) const
{
    return identifyClient(peer.address, m_options.behindProxy, lastField(request, "X-Forwarded-For"),
                          lastField(request, "X-Forwarded-Proto"));
}

Route Router::route(const Request& request, const Peer& peer)
{
    const http::verb method = request.method();
    Route route {.head = method == http::verb::head, .keepAlive = request.keep_alive()};
    const auto answer = [&route](StatusAnswer status) {
        route.keepAlive = route.keepAlive && !status.close;
        route.answer = std::move(status);
        return std::move(route);
    };

    const ClientIdentity client = this->client(request, peer);
    route.localClient = client.local;
    if (!client.local && !m_limiter.allow(client.address))
        return answer(answered(http::status::too_many_requests, http::field::retry_after, "1"));
    if (method != http::verb::get && method != http::verb::head && method != http::verb::post)
        return answer(answered(http::status::not_implemented));

    const std::optional<Target> target = splitTarget(request.target());
    if (!target)
        return answer(refused(http::status::bad_request));
    const QByteArrayView query = target->query.value_or(QByteArrayView());
    if (formFieldCount(query) > m_options.maxFormFields)
        return answer(refused(http::status::bad_request));
    const std::string_view site = target->site.empty() ? std::string_view(request[http::field::host]) : target->site;

    const ResolvedPath resolved = m_resolver.resolve(target->path);
    switch (resolved.kind) {
    case ResolvedPath::Kind::BadRequest:
        return answer(refused(http::status::bad_request));
    case ResolvedPath::Kind::NotFound:
        return answer(answered(http::status::not_found));
    case ResolvedPath::Kind::Forbidden:
        return answer(answered(http::status::forbidden));
    case ResolvedPath::Kind::Redirect: {
        std::string location = resolved.location.toStdString();
        if (target->query)
            location.append(1, '?').append(query.data(), static_cast<std::size_t>(query.size()));
        return answer(answered(http::status::moved_permanently, http::field::location, std::move(location)));
    }
    case ResolvedPath::Kind::StaticFile: {
        const QString name = QFileInfo(resolved.path).fileName();
        const std::optional<QByteArray> type = m_types.typeOf(name);
        if (!type)
            return answer(answered(http::status::not_found));
        if (method == http::verb::post)
            return answer(answered(http::status::method_not_allowed, http::field::allow, "GET, HEAD"));
        const bool compressible = m_types.isCompressible(name);
        route.answer = FileAnswer {
            .file = resolved.file,
            .path = resolved.path,
            .contentType = *type,
            .compressible = compressible,
            .acceptEncoding = compressible ? joinedFields(request, http::field::accept_encoding) : QByteArray(),
            .ifNoneMatch = joinedFields(request, http::field::if_none_match),
            .ifModifiedSince = bytesOf(request[http::field::if_modified_since]).toByteArray(),
        };
        return route;
    }
    case ResolvedPath::Kind::Page:
        break;
    }

    if (method == http::verb::post
        && isCrossSite(request[http::field::origin], request["Sec-Fetch-Site"], site, client.https))
        return answer(answered(http::status::forbidden));
    if (method == http::verb::post && asp::isUrlEncodedForm(bytesOf(request[http::field::content_type]))
        && formFieldCount(bytesOf(request.body())) > m_options.maxFormFields)
        return answer(refused(http::status::payload_too_large));
    asp::HttpRequest page;
    page.method = bytesOf(request.method_string()).toByteArray();
    page.path = resolved.path;
    page.pageFile = resolved.file;
    page.query = query.toByteArray();
    if (method == http::verb::post)
        page.body = QByteArray::fromStdString(request.body());
    for (const auto& field : request)
        page.headers.append({bytesOf(field.name_string()).toByteArray(), bytesOf(field.value()).toByteArray()});
    page.remoteAddress = client.address;
    page.remotePort = peer.port;
    page.serverName = hostName(site, peer.localAddress);
    page.serverPort = peer.localPort;
    page.localAddress = peer.localAddress;
    page.protocol = request.version() == 10 ? QByteArrayLiteral("HTTP/1.0") : QByteArrayLiteral("HTTP/1.1");
    page.https = client.https;
    page.localClient = client.local;
    route.answer = std::move(page);
    return route;
}

} // namespace kiv::webserver
