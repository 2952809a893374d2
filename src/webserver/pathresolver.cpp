#include "pathresolver.h"

#include "asphost/formparser.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

namespace kiv::webserver {

namespace {

std::optional<QByteArray> percentDecoded(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.append(text[i]);
            continue;
        }
        const int byte = asp::percentEscape(text, i);
        if (byte < 0)
            return std::nullopt;
        out.append(static_cast<char>(byte));
        i += 2;
    }
    return out;
}

bool isPageName(const QString& name)
{
    return name.endsWith(QLatin1StringView(".asp"), Qt::CaseInsensitive);
}

// Sources a classic server never sends: the application file and the market registry.
bool isNeverServedName(const QString& name)
{
    return name.endsWith(QLatin1StringView(".asa"), Qt::CaseInsensitive)
        || name.compare(QLatin1StringView("kivadmin.ini"), Qt::CaseInsensitive) == 0;
}

// A segment a Windows server would read as another name, or that leads elsewhere.
bool isRefusedSegment(const QString& segment)
{
    return segment.startsWith(QLatin1Char('.')) || segment.endsWith(QLatin1Char('.'))
        || segment.endsWith(QLatin1Char(' ')) || segment.contains(QLatin1Char(':')) || isNeverServedName(segment);
}

QByteArray encodedLocation(const QStringList& segments)
{
    QByteArray location = "/";
    for (const QString& segment : segments)
        location += segment.toUtf8().toPercentEncoding() + '/';
    return location;
}

ResolvedPath outcome(ResolvedPath::Kind kind)
{
    ResolvedPath resolved;
    resolved.kind = kind;
    return resolved;
}

} // namespace

PathResolver::PathResolver(const QString& siteFolder, const QString& windowsDirectory, const QString& defaultPage)
    : m_root(QFileInfo(siteFolder).isDir() ? QFileInfo(siteFolder).canonicalFilePath() : QString())
    , m_windowsDirectory(windowsDirectory.isEmpty() ? QString() : QFileInfo(windowsDirectory).canonicalFilePath())
{
    if (!defaultPage.isEmpty())
        m_defaultDocuments << defaultPage;
    for (const char* name : {"index.htm", "index.asp", "default.htm"}) {
        const QString document = QString::fromLatin1(name);
        if (!m_defaultDocuments.contains(document))
            m_defaultDocuments << document;
    }
}

ResolvedPath PathResolver::resolve(QByteArrayView encodedPath) const
{
    using Kind = ResolvedPath::Kind;
    if (!isValid())
        return outcome(Kind::NotFound);
    if (encodedPath.isEmpty() || encodedPath.front() != '/')
        return outcome(Kind::BadRequest);
    const std::optional<QByteArray> bytes = percentDecoded(encodedPath);
    if (!bytes)
        return outcome(Kind::BadRequest);
    for (const char c : *bytes) {
        if ((c >= 0 && c < 0x20) || c == 0x7f)
            return outcome(Kind::BadRequest);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(*bytes);
    if (utf8.hasError())
        return outcome(Kind::BadRequest);

    QStringList segments = QString(decoded).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    segments.removeFirst(); // before the leading separator
    const bool folderForm = segments.last().isEmpty();
    if (folderForm)
        segments.removeLast();
    for (const QString& segment : segments) {
        // An empty segment would make "//etc/passwd" an absolute path once joined elsewhere.
        if (segment.isEmpty() || isRefusedSegment(segment))
            return outcome(Kind::NotFound);
    }

    const QString path = QLatin1Char('/') + segments.join(QLatin1Char('/'));
    const QString file = segments.isEmpty() ? m_root : m_root + path;
    const QFileInfo info(file);
    if (!info.isDir())
        return folderForm ? outcome(Kind::NotFound) : resolveFile(path, file);
    if (!isServable(info.canonicalFilePath()))
        return outcome(Kind::NotFound);
    if (!folderForm)
        return ResolvedPath {.kind = Kind::Redirect, .path = path, .file = {}, .location = encodedLocation(segments)};
    for (const QString& document : m_defaultDocuments) {
        const QString documentPath
            = segments.isEmpty() ? QString(path + document) : QString(path + QLatin1Char('/') + document);
        ResolvedPath found = resolveFile(documentPath, m_root + documentPath);
        if (found.kind != Kind::NotFound)
            return found;
    }
    return outcome(Kind::Forbidden);
}

ResolvedPath PathResolver::resolveFile(const QString& path, const QString& file) const
{
    using Kind = ResolvedPath::Kind;
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return outcome(Kind::NotFound);
    const QString canonical = info.canonicalFilePath();
    const QFileInfo target(canonical);
    if (!isServable(canonical) || target.isDir())
        return outcome(Kind::NotFound);
    if (!m_windowsDirectory.isEmpty() && target.absolutePath() == m_windowsDirectory)
        return outcome(Kind::NotFound);
    // A link inside the folder may still name a page, a hidden file or the registry under another name.
    const QString canonicalName = target.fileName();
    if (canonical != file && (isRefusedSegment(canonicalName) || isPageName(canonicalName) != isPageName(path)))
        return outcome(Kind::NotFound);
    return ResolvedPath {
        .kind = isPageName(path) ? Kind::Page : Kind::StaticFile, .path = path, .file = canonical, .location = {}};
}

bool PathResolver::isServable(const QString& canonical) const
{
    if (canonical.isEmpty())
        return false;
    const QString prefix = m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/');
    if (canonical != m_root && !canonical.startsWith(prefix))
        return false;
    // Every segment below the root, as links resolved it, is held to the rules of a requested one.
    const QStringList below = canonical.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : below) {
        if (isRefusedSegment(segment))
            return false;
    }
    return true;
}

} // namespace kiv::webserver
