#include "responses.h"

#include "byteviews.h"
#include "errorpage.h"
#include "httpdate.h"

#include <boost/beast/core/buffers_generator.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/string_body.hpp>

namespace kiv::webserver {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::string_view kStatusPageType = "text/html; charset=utf-8";

http::response_header<> header(unsigned status)
{
    http::response_header<> header;
    header.version(11);
    header.result(status);
    header.set(http::field::server, kServerName);
    header.set(http::field::date, viewOf(currentHttpDate()));
    return header;
}

// The body is left out for HEAD; its length stays, as the answer to GET would have it.
template<class Body>
http::message_generator framed(http::response<Body>&& message, std::uint64_t length, Framing framing)
{
    message.keep_alive(framing.keepAlive);
    if (framing.head) {
        http::response<http::empty_body> head(std::move(message.base()));
        head.content_length(length);
        return head;
    }
    message.content_length(length);
    return std::move(message);
}

http::message_generator htmlResponse(http::response_header<> header, const QByteArray& body, Framing framing)
{
    header.set(http::field::content_type, kStatusPageType);
    http::response<http::string_body> message(std::move(header), body.toStdString());
    const std::uint64_t length = message.body().size();
    return framed(std::move(message), length, framing);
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

// A field's name is a token: letters, digits and the few marks that may stand in one.
bool isToken(QByteArrayView name)
{
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

bool isSentField(QByteArrayView name, QByteArrayView value)
{
    return !name.isEmpty() && !isFramingField(name) && isToken(name) && isSafeField(value);
}

// Beast holds a field's name and value in at most 65,535 bytes each, its own two delimiters included.
constexpr qsizetype kMaxFieldPart = 65'533;

// A page's answer is a final one: an interim 1xx would leave the client waiting for the answer after it.
bool isValidStatus(int status)
{
    return status >= 200 && status <= 999;
}

// These end at their header; a body sent after one would be read as the start of the next answer.
bool isBodiless(int status)
{
    return status == 204 || status == 304;
}

} // namespace

bool isSafeField(QByteArrayView text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

http::message_generator statusResponse(const StatusAnswer& answer, Framing framing)
{
    http::response_header<> head = header(static_cast<unsigned>(answer.status));
    if (answer.header)
        head.set(answer.header->first, answer.header->second);
    return htmlResponse(std::move(head), statusPage(answer.status), framing);
}

std::optional<QString> unsendableResponse(const asp::HttpResponse& page, int maxHeaderBytes)
{
    if (!isValidStatus(page.status))
        return QStringLiteral("The page set the status %1, which is not that of a final answer.").arg(page.status);
    qsizetype bytes = page.reason.size();
    bool fits = page.reason.size() <= kMaxFieldPart;
    for (const auto& [name, value] : page.headers) {
        if (!isSentField(name, value))
            continue;
        bytes += name.size() + value.size() + 4; // ": " and the line's end
        fits = fits && name.size() <= kMaxFieldPart && value.size() <= kMaxFieldPart;
    }
    if (bytes > maxHeaderBytes || !fits)
        return QStringLiteral("The page set %1 bytes of response headers, more than the server's limit of %2.")
            .arg(bytes)
            .arg(maxHeaderBytes);
    return std::nullopt;
}

http::message_generator pageResponse(const asp::HttpResponse& page, const QString& codePage, Framing framing)
{
    http::response_header<> head = header(isValidStatus(page.status) ? static_cast<unsigned>(page.status) : 500);
    if (!page.reason.isEmpty() && isSafeField(page.reason) && page.reason.size() <= kMaxFieldPart)
        head.reason(viewOf(page.reason));
    bool typed = false;
    for (const auto& [name, value] : page.headers) {
        if (!isSentField(name, value) || name.size() > kMaxFieldPart || value.size() > kMaxFieldPart)
            continue;
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
        head.insert(viewOf(name), viewOf(value));
    }
    if (!typed)
        head.set(http::field::content_type, "text/html; charset=" + codePage.toStdString());
    if (isBodiless(page.status)) {
        http::response<http::empty_body> message(std::move(head));
        message.keep_alive(framing.keepAlive);
        return message;
    }
    const auto length = static_cast<std::uint64_t>(page.body.size());
    if (framing.head)
        return framed(http::response<http::empty_body>(std::move(head)), length, framing);
    return framed(http::response<http::string_body>(std::move(head), page.body.toStdString()), length, framing);
}

http::message_generator pageErrorResponse(const PageError& error, bool localClient, Framing framing)
{
    return htmlResponse(header(500), scriptErrorPage(error, localClient), framing);
}

} // namespace kiv::webserver
