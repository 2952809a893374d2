#include "filefolderrule.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::asp {

namespace {

// The path with every link resolved: the longest part of it that exists, resolved by the system, and the
// rest as written (already free of "." and ".."). Null when a part is a link that points nowhere, since
// writing through it would make a file wherever it points.
std::optional<QString> canonical(const QString& path)
{
    QString existing = path;
    QString rest;
    while (true) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        if (info.isSymLink())
            return std::nullopt;
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return path;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    return resolved + rest;
}

QString canonicalFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return canonical(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).value_or(QString());
}

bool within(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

std::unexpected<vbscript::ScriptError> permissionDenied()
{
    return vbscript::raise(vbscript::errors::PermissionDenied);
}

FolderRule::FolderRule(QString siteFolder, QString dataFolder, QString windowsFolder)
    : m_siteFolder(QDir::cleanPath(QFileInfo(siteFolder).absoluteFilePath()))
    , m_dataFolder(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()))
    , m_windowsFolder(windowsFolder.isEmpty() ? QString()
                                              : QDir::cleanPath(QFileInfo(windowsFolder).absoluteFilePath()))
{
}

QString FolderRule::absolute(const QString& path) const
{
    QString file = path;
    file.replace(u'\\', u'/');
    if (QDir::isRelativePath(file))
        file = m_dataFolder + u'/' + file;
    return QDir::cleanPath(file);
}

Result<QString> FolderRule::resolve(const QString& path, Access access) const
{
    const QString file = absolute(path);
    if (!QFileInfo::exists(m_dataFolder))
        QDir().mkpath(m_dataFolder);
    // The folders themselves are resolved at every call: a link among them may be changed while pages run.
    const auto resolved = canonical(file);
    if (!resolved)
        return permissionDenied();
    if (const QFileInfo info(*resolved); info.exists() && !info.isFile() && !info.isDir())
        return permissionDenied();
    if (within(*resolved, canonicalFolder(m_windowsFolder)))
        return permissionDenied();
    if (within(*resolved, canonicalFolder(m_siteFolder))) {
        if (access == Access::Write)
            return permissionDenied();
        return *resolved;
    }
    if (within(*resolved, canonicalFolder(m_dataFolder)))
        return *resolved;
    return permissionDenied();
}

Result<QByteArray> FileContext::readWhole(QIODevice& file) const
{
    if (file.size() > largestRead)
        return vbscript::raise(vbscript::errors::OutOfMemory);
    QByteArray bytes = file.readAll();
    if (bytes.size() > largestRead)
        return vbscript::raise(vbscript::errors::OutOfMemory);
    return bytes;
}

} // namespace kiv::asp
