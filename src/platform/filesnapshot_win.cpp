#include "filesnapshot.h"

#include <QFile>
#include <QFileInfo>

namespace kiv::platform {

namespace {

std::optional<FileIdentity> identityFrom(const QFileInfo& info)
{
    if (!info.isFile())
        return std::nullopt;
    // Windows has no inode in QFileInfo; size and the modification time in milliseconds identify it.
    return FileIdentity {info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000, 0, 0};
}

} // namespace

std::optional<FileIdentity> identityOf(const QString& path, Links links)
{
    if (links == Links::Refuse && QFileInfo(path).isSymLink())
        return std::nullopt;
    return identityFrom(QFileInfo(path));
}

bool isSymbolicLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

std::optional<FileIdentity> identityOfOpen(const QFileDevice& file)
{
    return identityFrom(QFileInfo(file.fileName()));
}

std::optional<FileSnapshot> readFileSnapshot(const QString& path, qint64 maxSize)
{
    return readExistingFile(path, maxSize).value_or(std::nullopt);
}

Result<std::optional<FileSnapshot>> readExistingFile(const QString& path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (info.isDir())
        return std::unexpected(unreadableFile(path, QStringLiteral("It is a folder")));
    QFile file(path);
    const auto before = identityFrom(info);
    if (!before || before->size > maxSize)
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(unreadableFile(path, file.errorString()));
    FileSnapshot snapshot {*before, file.readAll()};
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(unreadableFile(path, file.errorString()));
    if (snapshot.bytes.size() != before->size || identityFrom(QFileInfo(path)) != before)
        return std::nullopt;
    return snapshot;
}

} // namespace kiv::platform
