#include "filelock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::platform {

struct FileLock::Native
{
    int fd = -1;
};

FileLock::FileLock(QString path)
    : m_path(std::move(path))
    , m_native(std::make_unique<Native>())
{
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::isLocked() const
{
    return m_native->fd >= 0;
}

FileLock::Attempt FileLock::tryLock()
{
    if (isLocked())
        return Attempt::Taken;
    const QByteArray name = QFile::encodeName(m_path);
    // A holder removes the file as it lets go, so the file this writer locked may be gone or
    // replaced by the next one's; only a lock on the file that the name still stands for counts.
    for (int round = 0; round < 8; ++round) {
        // Without waiting: a named pipe there would hold the open up until someone writes into it.
        const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0)
            return Attempt::Failed;
        struct stat locked
        {
        };
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return Attempt::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
        }
        struct stat named
        {
        };
        if (::lstat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_native->fd = fd;
            return Attempt::Taken;
        }
        ::close(fd);
    }
    return Attempt::Busy;
}

void FileLock::unlock()
{
    if (!isLocked())
        return;
    // Removed while still held, so that nobody takes a lock on a file about to go.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_native->fd);
    m_native->fd = -1;
}

} // namespace kiv::platform
