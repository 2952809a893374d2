#include "filelock.h"

#include <QLockFile>

namespace kiv::platform {

// Windows keeps Qt's lock file: it takes a lock left by a dead holder over once it is stale.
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
    if (m_native->lock.tryLock(0))
        return Attempt::Taken;
    return m_native->lock.error() == QLockFile::LockFailedError ? Attempt::Busy : Attempt::Failed;
}

void FileLock::unlock()
{
    m_native->lock.unlock();
}

} // namespace kiv::platform
