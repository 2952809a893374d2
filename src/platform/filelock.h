#pragma once

#include <QString>
#include <memory>

namespace kiv::platform {

// An exclusive lock between processes on a lock file, held from a successful tryLock() until
// unlock() or the end of the object. The system lets go of a lock whose holder dies, so a writer
// killed while it held one holds up nobody, and taking a lock never waits for the disk. The lock
// file is removed as the lock is let go of. Windows keeps Qt's lock file, which names its holder:
// one left by a dead holder is taken over as stale.
class FileLock final
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Attempt
    {
        Taken,
        Busy, // someone else holds it
        Failed, // the lock file cannot be made or opened (no folder, no right to write there, a link, no file)
    };
    // Tries once, without waiting.
    Attempt tryLock();
    void unlock();
    bool isLocked() const;
    const QString& fileName() const { return m_path; }

private:
    struct Native;
    QString m_path;
    std::unique_ptr<Native> m_native;
};

} // namespace kiv::platform
