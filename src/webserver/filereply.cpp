#include "filereply.h"

#include "asphost/formparser.h"
#include "byteviews.h"
#include "httpdate.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kiv::webserver {

namespace {

// A large file goes out in parts of this size, each read just before it is written.
constexpr std::size_t kPartBytes = std::size_t(128) * 1024;

// Calls each(part) for every part of a list between separators, trimmed.
template<class Each> void forEachPart(QByteArrayView list, char separator, const Each& each)
{
    while (true) {
        const qsizetype end = list.indexOf(separator);
        each(asp::trimmedView(end < 0 ? list : list.first(end)));
        if (end < 0)
            return;
        list = list.sliced(end + 1);
    }
}

// The weight of one Accept-Encoding entry ("gzip;q=0.5"): 1 without one, 0 for one that is no number.
double weightOf(QByteArrayView parameters)
{
    double weight = 1;
    forEachPart(parameters, ';', [&weight](QByteArrayView parameter) {
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            bool ok = false;
            const double value = parameter.sliced(2).toDouble(&ok);
            weight = ok ? value : 0;
        }
    });
    return weight;
}

// An entity tag without its weak mark, as the weak comparison of If-None-Match reads it.
QByteArrayView opaqueTag(QByteArrayView tag)
{
    return tag.startsWith("W/") ? tag.sliced(2) : tag;
}

void appendField(std::string& header, std::string_view name, QByteArrayView value)
{
    header.append(name).append(": ").append(viewOf(value)).append("\r\n");
}

} // namespace

struct FileReply::Stream
{
    ~Stream()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    int descriptor = -1;
    std::uint64_t offset = 0; // read so far
    std::uint64_t remaining = 0; // still to read
    std::unique_ptr<char[]> part = std::make_unique<char[]>(kPartBytes);
    std::size_t filled = 0; // bytes of the part read
    std::size_t sent = 0; // of those, written
};

FileReply::FileReply(FileReply&&) noexcept = default;
FileReply& FileReply::operator=(FileReply&&) noexcept = default;
FileReply::~FileReply() = default;

bool FileReply::is_done() const
{
    if (m_headerSent < m_header.size())
        return false;
    if (m_stream)
        return m_stream->remaining == 0 && m_stream->sent == m_stream->filled;
    return m_bodySent == m_body.size();
}

FileReply::const_buffers_type FileReply::prepare(boost::beast::error_code& error)
{
    const boost::asio::const_buffer header(m_header.data() + m_headerSent, m_header.size() - m_headerSent);
    if (!m_stream)
        return {header, boost::asio::const_buffer(m_body.data() + m_bodySent, m_body.size() - m_bodySent)};
    Stream& stream = *m_stream;
    if (stream.sent == stream.filled && stream.remaining > 0) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(stream.remaining, kPartBytes));
        ssize_t got = 0;
        do {
            got = ::pread(stream.descriptor, stream.part.get(), wanted, static_cast<off_t>(stream.offset));
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            // Shorter than its header said: the file shrank while it was being sent.
            error = got < 0 ? boost::beast::error_code(errno, boost::system::system_category())
                            : boost::beast::error_code(boost::asio::error::eof);
            return {};
        }
        stream.filled = static_cast<std::size_t>(got);
        stream.sent = 0;
        stream.offset += stream.filled;
        stream.remaining -= stream.filled;
    }
    return {header, boost::asio::const_buffer(stream.part.get() + stream.sent, stream.filled - stream.sent)};
}

void FileReply::consume(std::size_t bytes)
{
    const std::size_t ofHeader = std::min(bytes, m_header.size() - m_headerSent);
    m_headerSent += ofHeader;
    bytes -= ofHeader;
    if (m_stream)
        m_stream->sent += bytes;
    else
        m_bodySent += bytes;
}

bool acceptsGzip(QByteArrayView acceptEncoding)
{
    std::optional<double> gzip;
    std::optional<double> any;
    forEachPart(acceptEncoding, ',', [&](QByteArrayView entry) {
        const qsizetype semicolon = entry.indexOf(';');
        const QByteArrayView coding = asp::trimmedView(semicolon < 0 ? entry : entry.first(semicolon));
        const double weight = semicolon < 0 ? 1 : weightOf(entry.sliced(semicolon + 1));
        if (coding.compare("gzip", Qt::CaseInsensitive) == 0 || coding.compare("x-gzip", Qt::CaseInsensitive) == 0)
            gzip = weight;
        else if (coding == "*")
            any = weight;
    });
    return gzip ? *gzip > 0 : any.value_or(0) > 0;
}

bool matchesVersion(QByteArrayView ifNoneMatch, const FileVersion& version)
{
    bool matches = false;
    forEachPart(ifNoneMatch, ',', [&](QByteArrayView entry) {
        const QByteArrayView tag = opaqueTag(entry);
        matches = matches || tag == "*" || tag == version.etag || tag == version.gzipEtag;
    });
    return matches;
}

std::optional<FileReply> fileReply(StaticFiles& files, const FileAnswer& answer, Framing framing,
                                   std::string_view cacheControl)
{
    std::shared_ptr<const FileVersion> version = files.current(answer.file, answer.compressible);
    if (!version)
        return std::nullopt;
    const bool gzip = answer.compressible && version->gzipped && acceptsGzip(answer.acceptEncoding);
    const std::string* inMemory = gzip ? version->gzipped.get() : version->bytes.get();

    const bool notModified = !answer.ifNoneMatch.isEmpty()
        ? matchesVersion(answer.ifNoneMatch, *version)
        : !answer.ifModifiedSince.isEmpty() && [&] {
              const std::optional<std::int64_t> since = parseHttpDate(answer.ifModifiedSince);
              return since && version->modifiedSeconds() <= *since;
          }();

    FileReply reply;
    // A large file is read as it is sent; should it have changed since it was looked at, its validators
    // are those of the file opened.
    if (!inMemory && !notModified && !framing.head) {
        auto stream = std::make_unique<FileReply::Stream>();
        stream->descriptor = ::open(QFile::encodeName(answer.file).constData(), O_RDONLY | O_CLOEXEC);
        if (stream->descriptor < 0)
            return std::nullopt;
        if (!isVersionOf(*version, stream->descriptor)) {
            auto opened = openedVersion(stream->descriptor);
            if (!opened)
                return std::nullopt;
            version = std::make_shared<const FileVersion>(std::move(*opened));
        }
        stream->remaining = version->size;
        reply.m_stream = std::move(stream);
    }

    const std::uint64_t length = inMemory ? inMemory->size() : version->size;

    std::string& header = reply.m_header;
    header.reserve(320 + answer.contentType.size() + cacheControl.size());
    header.append(notModified ? "HTTP/1.1 304 Not Modified\r\n" : "HTTP/1.1 200 OK\r\n");
    appendField(header, "Server", bytesOf(kServerName));
    appendField(header, "Date", currentHttpDate());
    if (!notModified) {
        appendField(header, "Content-Type", answer.contentType);
        appendField(header, "Last-Modified", version->lastModified);
    }
    appendField(header, "ETag", gzip ? version->gzipEtag : version->etag);
    if (!cacheControl.empty())
        appendField(header, "Cache-Control", bytesOf(cacheControl));
    if (answer.compressible)
        appendField(header, "Vary", "Accept-Encoding");
    if (!notModified) {
        if (gzip)
            appendField(header, "Content-Encoding", "gzip");
        appendField(header, "Content-Length", QByteArray::number(length));
    }
    if (!framing.keepAlive)
        appendField(header, "Connection", "close");
    header.append("\r\n");

    reply.m_status = notModified ? 304 : 200;
    if (notModified || framing.head)
        return reply;
    if (inMemory)
        reply.m_body = *inMemory;
    reply.m_version = std::move(version);
    return reply;
}

} // namespace kiv::webserver
