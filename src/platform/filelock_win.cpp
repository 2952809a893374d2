#include "filelock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace kiv::platform {

namespace {

// A lock file left empty is one whose writer was killed between making it and writing its process
// into it; QLockFile takes it for stale only after half a minute. One this old is no live writer's.
constexpr qint64 kOrphanedLockMs = 2'000;

bool isOrphaned(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo file(lock.fileName());
    return file.exists() && file.lastModified().msecsTo(QDateTime::currentDateTime()) > kOrphanedLockMs;
}

// QLockFile takes over a stale lock under a second lock beside it (".rmlock"); a writer killed while
// it made that one leaves it empty, and every later writer then waits half a minute for it. An empty
// one is taken over as an empty lock is. Returns whether anything was removed.
bool removeOrphans(QLockFile& lock)
{
    bool removed = false;
    if (isOrphaned(lock))
        removed = lock.removeStaleLockFile();
    QLockFile removal(lock.fileName() + u".rmlock");
    if (isOrphaned(removal))
        removed = removal.removeStaleLockFile() || removed;
    return removed;
}

} // namespace

// Windows keeps Qt's lock file: it takes a lock left by a dead holder over once it is stale, and
// one left empty by a holder killed as it made it once it is a few seconds old.
struct FileLock::Native
{
    explicit Native(const QString& path)
        : lock(path)
    {
    }
    QLockFile lock;
};

FileLock::FileLock(QString path)
    : m_path(std::move(path))
    , m_native(std::make_unique<Native>(m_path))
{
}

FileLock::~FileLock() = default;

bool FileLock::isLocked() const
{
    return m_native->lock.isLocked();
}

FileLock::Attempt FileLock::tryLock()
{
    QLockFile& lock = m_native->lock;
    if (lock.tryLock(0) || (lock.error() == QLockFile::LockFailedError && removeOrphans(lock) && lock.tryLock(0)))
        return Attempt::Taken;
    return lock.error() == QLockFile::LockFailedError ? Attempt::Busy : Attempt::Failed;
}

void FileLock::unlock()
{
    m_native->lock.unlock();
}

} // namespace kiv::platform
