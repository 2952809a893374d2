#include "fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kiv::platform {

Status copyReplacing(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("“%1” could not be read, so “%2” was left as it was.").arg(source, destination));
    if (QFileInfo(destination).isDir())
        return fail(QStringLiteral("“%1” is a folder, so nothing was copied there.").arg(destination));
    QSaveFile out(destination);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("“%1” could not be written: %2. It was left as it was.")
                        .arg(destination, out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("“%1” could not be read to the end, so “%2” was left as it was.")
                            .arg(source, destination));
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            return fail(QStringLiteral("“%1” could not be written: %2. It was left as it was.")
                            .arg(destination, out.errorString()));
        }
    }
    if (!out.commit())
        return fail(QStringLiteral("“%1” could not be replaced: %2. It was left as it was.")
                        .arg(destination, out.errorString()));
    return {};
}

Status renameNoReplace(const QString& oldName, const QString& newName)
{
    if (!QFileInfo::exists(oldName))
        return fail(QStringLiteral("“%1” does not exist, so it was not renamed.").arg(oldName));
    if (QFileInfo::exists(newName) || QFileInfo(newName).isSymLink())
        return fail(QStringLiteral("“%1” was not renamed, since “%2” exists already.").arg(oldName, newName));
    if (!QFile::rename(oldName, newName))
        return fail(QStringLiteral("“%1” could not be renamed to “%2”.").arg(oldName, newName));
    return {};
}

Status deleteFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return fail(QStringLiteral("“%1” does not exist, so nothing was deleted.").arg(path));
    if (info.isDir() && !info.isSymLink())
        return fail(QStringLiteral("“%1” is a folder; only files are deleted.").arg(path));
    QFile file(path);
    if (!file.remove())
        return fail(QStringLiteral("“%1” could not be deleted: %2.").arg(path, file.errorString()));
    return {};
}

Status createFolder(const QString& path)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("The folder “%1” exists already.").arg(path));
    if (!QDir().mkdir(path))
        return fail(QStringLiteral("The folder “%1” could not be made.").arg(path));
    return {};
}

} // namespace kiv::platform
