#include "contenttypes.h"

#include <QRegularExpression>
#include <array>

namespace kiv::webserver {

namespace {

struct ContentType
{
    const char* suffix;
    const char* type;
    bool text; // takes the code page as its charset
    bool compressible = false;
};

constexpr std::array kContentTypes {
    ContentType {"htm", "text/html", true, true},
    ContentType {"html", "text/html", true, true},
    ContentType {"txt", "text/plain", true, true},
    ContentType {"css", "text/css", true, true},
    ContentType {"js", "text/javascript", true, true},
    ContentType {"xml", "text/xml", true, true},
    ContentType {"csv", "text/csv", true},
    ContentType {"json", "application/json", false, true},
    ContentType {"gif", "image/gif", false},
    ContentType {"jpg", "image/jpeg", false},
    ContentType {"jpeg", "image/jpeg", false},
    ContentType {"png", "image/png", false},
    ContentType {"bmp", "image/bmp", false},
    ContentType {"ico", "image/x-icon", false},
    ContentType {"svg", "image/svg+xml", false, true},
    ContentType {"webp", "image/webp", false},
    ContentType {"pdf", "application/pdf", false},
    ContentType {"zip", "application/zip", false},
    ContentType {"woff", "font/woff", false},
    ContentType {"woff2", "font/woff2", false},
    ContentType {"ttf", "font/ttf", false},
    ContentType {"otf", "font/otf", false},
};

} // namespace

ContentTypes::ContentTypes(const QString& codePage, const QString& extra)
{
    const QByteArray charset = codePage.isEmpty() ? QByteArray() : "; charset=" + codePage.toLatin1();
    for (const ContentType& known : kContentTypes) {
        QByteArray type(known.type);
        if (known.text)
            type += charset;
        m_types.insert(QString::fromLatin1(known.suffix),
                       Type {.contentType = type, .compressible = known.compressible});
    }
    // A type is a token, a slash and a token: nothing in it can end the header line or start another field.
    static const QRegularExpression entry(
        QStringLiteral(R"(^([A-Za-z0-9_-]+)=([A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+)$)"));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& text : extra.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(text);
        if (match.hasMatch())
            m_types.insert(match.captured(1).toLower(), Type {.contentType = match.captured(2).toLatin1()});
    }
}

const ContentTypes::Type* ContentTypes::find(const QString& fileName) const
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const auto found = m_types.constFind(fileName.mid(dot + 1).toLower());
    return found == m_types.constEnd() ? nullptr : &*found;
}

std::optional<QByteArray> ContentTypes::typeOf(const QString& fileName) const
{
    const Type* type = find(fileName);
    return type ? std::optional(type->contentType) : std::nullopt;
}

bool ContentTypes::isCompressible(const QString& fileName) const
{
    const Type* type = find(fileName);
    return type && type->compressible;
}

} // namespace kiv::webserver
