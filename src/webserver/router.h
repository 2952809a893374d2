#pragma once

#include "asphost/httpexchange.h"
#include "clientidentity.h"
#include "contenttypes.h"
#include "pathresolver.h"
#include "ratelimiter.h"
#include "requestparser.h"
#include "serveroptions.h"

#include <QString>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kiv::webserver {

using Request = boost::beast::http::request<boost::beast::http::string_body>;

// The two ends of the connection a request came on.
struct Peer
{
    QString address {}; // the client's, IPv4 written as such even on a dual-stack socket
    quint16 port = 0;
    QString localAddress {}; // the server's end: SERVER_NAME when the request has no Host
    quint16 localPort = 0;
};

// An answer the server makes itself: the status, its page, and at most one header that goes with it.
struct StatusAnswer
{
    boost::beast::http::status status = boost::beast::http::status::ok;
    bool close = false; // the connection closes after it: what follows the request cannot be trusted
    std::optional<std::pair<boost::beast::http::field, std::string>> header {}; // Allow, Location, Retry-After
};

// A file of the site, and what the request says of the forms it takes: sent as it is, or gzip'ed, or
// answered 304 when the client holds its version (see fileReply()).
struct FileAnswer
{
    QString file {}; // absolute
    QString path {}; // site-relative
    QByteArray contentType {}; // by the path's suffix
    bool compressible = false; // text, sent gzip'ed to a client that accepts it
    QByteArray acceptEncoding {}; // the request's fields, each of a name joined by commas
    QByteArray ifNoneMatch {};
    QByteArray ifModifiedSince {};
};

// What a request gets: a status, a file, or a page to run (the request as the page host reads it).
struct Route
{
    std::variant<StatusAnswer, FileAnswer, asp::HttpRequest> answer {};
    bool head = false; // headers only
    bool keepAlive = false; // the client keeps the connection and the answer allows it
    bool localClient = false; // from this machine: a failed page shows its details
};

// What each request of a site gets, as a function of the parsed request: its limits, its method, its path
// (a file, a page or a status), the client's rate. The connection reads the request within limit(), asks
// afterHeader() before reading a body, refusal() when the parser gave up, and route() with the whole
// request. Safe to call from several threads.
class Router
{
public:
    explicit Router(const ServerOptions& options);

    // The request line and header, the body: a parser refuses beyond them.
    void limit(RequestParser& parser) const;

    // An answer before the body is read, when the header alone refuses the request.
    std::optional<StatusAnswer> afterHeader(const RequestParser& parser) const;

    // The answer to a request the parser gave up on (a limit, a malformed message); nothing when there is
    // nobody left to answer (the client went away or was too slow).
    std::optional<StatusAnswer> refusal(boost::beast::error_code error, const RequestParser& parser) const;

    // The client who sent a request, as far as its header tells: the forwarded one behind the proxy.
    ClientIdentity client(const boost::beast::http::request_header<>& request, const Peer& peer) const;

    // The answer to a whole request. Counts it against the client's rate.
    Route route(const Request& request, const Peer& peer);

    const ServerOptions& options() const { return m_options; }

private:
    ServerOptions m_options;
    PathResolver m_resolver;
    RateLimiter m_limiter;
    ContentTypes m_types;
};

} // namespace kiv::webserver
