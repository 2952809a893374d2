#include "filesnapshot.h"
#include "prefault.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::platform {

namespace {

FileIdentity identityFrom(const struct stat& info)
{
    return FileIdentity {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                         quint64(info.st_ino), quint64(info.st_dev)};
}

} // namespace

std::optional<FileIdentity> identityOf(const QString& path, Links links)
{
    struct stat info
    {
    };
    const QByteArray name = QFile::encodeName(path);
    const int failed = links == Links::Follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    if (failed != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return identityFrom(info);
}

bool isSymbolicLink(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<FileIdentity> identityOfOpen(const QFileDevice& file)
{
    struct stat info
    {
    };
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return identityFrom(info);
}

std::optional<FileSnapshot> readFileSnapshot(const QString& path, qint64 maxSize)
{
    return readExistingFile(path, maxSize).value_or(std::nullopt);
}

Result<std::optional<FileSnapshot>> readExistingFile(const QString& path, qint64 maxSize)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT || cause == ENOTDIR)
            return std::nullopt;
        return std::unexpected(unreadableFile(path, qt_error_string(cause)));
    }
    Result<std::optional<FileSnapshot>> result = std::nullopt;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        result = std::unexpected(unreadableFile(path, qt_error_string(errno)));
    } else if (S_ISDIR(info.st_mode)) {
        result = std::unexpected(unreadableFile(path, qt_error_string(EISDIR)));
    } else if (S_ISREG(info.st_mode) && info.st_size <= maxSize) {
        FileSnapshot snapshot {identityFrom(info), QByteArray(qsizetype(info.st_size), Qt::Uninitialized)};
        prefault(snapshot.bytes.data(), snapshot.bytes.size());
        qsizetype done = 0;
        while (done < snapshot.bytes.size()) {
            const ssize_t got = ::read(fd, snapshot.bytes.data() + done, std::size_t(snapshot.bytes.size() - done));
            if (got < 0) {
                result = std::unexpected(unreadableFile(path, qt_error_string(errno)));
                break;
            }
            if (got == 0)
                break;
            done += got;
        }
        if (done == snapshot.bytes.size())
            result = std::move(snapshot);
    }
    ::close(fd);
    return result;
}

} // namespace kiv::platform
