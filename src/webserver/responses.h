#pragma once

#include "pagerunner.h"
#include "router.h"

#include <QByteArrayView>
#include <QString>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/message_generator.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kiv::webserver {

// How an answer is framed: headers only (a HEAD request), and whether the connection stays open after it.
struct Framing
{
    bool head = false;
    bool keepAlive = false;
};

// The Server field of every answer.
inline constexpr std::string_view kServerName = "Kiv-Storevane";

// Whether a header value or reason can be sent as it is: no control character but a tab (a line break
// would split the response, and no client reads the others).
bool isSafeField(QByteArrayView text);

// The messages the server writes, each one whole, with Server and Date. A status has Beast's reason and a
// small page of its own; the Content-Length of an answer to HEAD is that of the body left out.

boost::beast::http::message_generator statusResponse(const StatusAnswer& answer, Framing framing);

// Why a page's response cannot be sent as the page made it, in a sentence; nothing when it can. Its status
// must be that of a final answer (three digits, not 1xx), and the reason and header fields it sets (those
// pageResponse() sends) may not take more than maxHeaderBytes, as the request's may not.
std::optional<QString> unsendableResponse(const asp::HttpResponse& page, int maxHeaderBytes);

// The page's own status, reason and headers, less a header with CR, LF or NUL in it and the framing
// headers, which the server sets itself; text/html in the code page when the page set no Content-Type; no
// body after a 204 or a 304.
// The page is one that unsendableResponse() passed; of another, what cannot be sent is left out.
boost::beast::http::message_generator pageResponse(const asp::HttpResponse& page, const QString& codePage,
                                                   Framing framing);

// The bytes a message (or another of Beast's buffer generators) puts on the wire, all at once: for checks
// that read back what would be sent.
template<class Generator> std::string wireText(Generator message)
{
    std::string text;
    boost::beast::error_code error;
    while (!message.is_done()) {
        const auto buffers = message.prepare(error);
        if (error)
            break;
        const std::size_t before = text.size();
        for (const auto& buffer : boost::beast::buffers_range_ref(buffers))
            text.append(static_cast<const char*>(buffer.data()), buffer.size());
        message.consume(text.size() - before);
    }
    return text;
}

// A 500 with scriptErrorPage() for a page that failed.
boost::beast::http::message_generator pageErrorResponse(const PageError& error, bool localClient, Framing framing);

} // namespace kiv::webserver
