#pragma once

#include "responses.h"
#include "router.h"
#include "staticfiles.h"

#include <QByteArrayView>
#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kiv::webserver {

// A static file's answer as it goes on the wire: the header, then the body from memory (a small file, or
// the gzip form of a text file) or read from the file in large parts, each write carrying the header or
// the part before it with what follows, so that no write waits on the one before. A generator for Beast's
// async_write.
class FileReply final
{
public:
    using const_buffers_type = std::array<boost::asio::const_buffer, 2>;

    FileReply(FileReply&&) noexcept;
    FileReply& operator=(FileReply&&) noexcept;
    ~FileReply();

    int status() const { return m_status; }
    bool is_done() const;
    const_buffers_type prepare(boost::beast::error_code& error);
    void consume(std::size_t bytes);

private:
    struct Stream;
    friend std::optional<FileReply> fileReply(StaticFiles& files, const FileAnswer& answer, Framing framing,
                                              std::string_view cacheControl);
    FileReply() = default;

    int m_status = 200;
    std::string m_header;
    std::size_t m_headerSent = 0;
    std::shared_ptr<const FileVersion> m_version; // holds the body's bytes
    std::string_view m_body; // from memory
    std::size_t m_bodySent = 0;
    std::unique_ptr<Stream> m_stream; // from the file
};

// The answer to a GET or HEAD of a static file: 304 when the request's If-None-Match names its version (or,
// without If-None-Match, its If-Modified-Since is no earlier than the file's time), else 200 with the
// file, gzip'ed for a client that accepts it when it is compressible text; ETag, Last-Modified and
// cacheControl (when not empty) either way, and Vary: Accept-Encoding for compressible text. Nothing when
// the file cannot be read (gone since it was resolved).
std::optional<FileReply> fileReply(StaticFiles& files, const FileAnswer& answer, Framing framing,
                                   std::string_view cacheControl);

// Whether an Accept-Encoding value lets gzip be sent: gzip (or x-gzip) or "*" with a weight above zero.
bool acceptsGzip(QByteArrayView acceptEncoding);
// Whether an If-None-Match value names either form of the version (weakly compared), or is "*".
bool matchesVersion(QByteArrayView ifNoneMatch, const FileVersion& version);

} // namespace kiv::webserver
