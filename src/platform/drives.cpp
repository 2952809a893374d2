#include "drives.h"

#include "fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#endif

namespace kiv::platform {

QString Drive::text() const
{
    return label.isEmpty() ? root : root + QStringLiteral(" [") + label + u']';
}

QList<Drive> mountedDrives()
{
    QList<Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        bool seen = false;
        for (const Drive& drive : drives)
            seen = seen || drive.root == root;
        if (!seen)
            drives.append(Drive {root, volume.name()});
    }
    return drives;
}

QString driveRootOf(const QString& path, const QList<Drive>& drives)
{
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const Drive& drive : drives) {
        const QString root = QDir::cleanPath(drive.root);
        const bool contains = clean == root || root == QStringLiteral("/")
            || clean.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (contains && root.size() > best.size())
            best = drive.root;
    }
    return best;
}

QString rootOfDriveText(const QString& text)
{
    if (text.endsWith(u']')) {
        const qsizetype open = text.lastIndexOf(QStringLiteral(" ["));
        if (open >= 0)
            return text.left(open);
    }
    return text;
}

void DriveFolders::remember(const QString& root, const QString& folder)
{
    m_folders.insert(root, folder);
}

QString DriveFolders::currentFolder(const QString& root) const
{
    return m_folders.value(root, root);
}

namespace {

// Why a folder that is there cannot be listed; nothing when it can be, or is not there at all. A
// listing of such a folder is empty, which would read as a folder without entries.
Status listable(const QString& folder)
{
#ifdef Q_OS_UNIX
    if (DIR* opened = ::opendir(QFile::encodeName(folder).constData())) {
        ::closedir(opened);
        return {};
    }
    const int cause = errno;
    if (cause == ENOENT)
        return {};
    return fail(QStringLiteral("“%1” could not be listed: %2.").arg(folder, qt_error_string(cause)),
                ErrorKind::Unreadable);
#else
    const QFileInfo info(folder);
    if (!info.exists() || (info.isDir() && info.isReadable()))
        return {};
    return fail(QStringLiteral("“%1” could not be listed: %2.")
                    .arg(QDir::toNativeSeparators(folder),
                         info.isDir() ? QStringLiteral("access is denied") : QStringLiteral("it is no folder")),
                ErrorKind::Unreadable);
#endif
}

} // namespace

Result<QStringList> subfolderNames(const QString& folder)
{
    if (auto status = listable(folder); !status)
        return std::unexpected(status.error());
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

Result<QStringList> fileNames(const QString& folder)
{
    if (auto status = listable(folder); !status)
        return std::unexpected(status.error());
    QStringList names
        = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    // A copy a killed writer left on its way to replacing a file is nobody's to open.
    names.removeIf([](const QString& name) { return isReplacementFile(name); });
    return names;
}

} // namespace kiv::platform
