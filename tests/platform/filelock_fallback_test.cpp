// The lock of Windows, Qt's lock file: built and tried on every system, since it needs Qt Core alone.
#include "platform/filelock.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

using kiv::platform::FileLock;

namespace {

void age(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
}

} // namespace

TEST(FileLockFallback, EmptyLockLeftByAKilledWriter_TakenOverOnceSecondsOld)
{
    // A writer killed between making the lock file and writing its process into it leaves it empty;
    // Qt takes that for stale only after half a minute.
    TempFolder folder;
    const QString path = folder.write("Toys.lock", {});
    FileLock lock(path);
    // Just made, it may be a writer's that has yet to write its process into it.
    EXPECT_EQ(lock.tryLock(), FileLock::Attempt::Busy);
    age(path);
    ASSERT_EQ(lock.tryLock(), FileLock::Attempt::Taken);
    lock.unlock();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FileLockFallback, LockOfADeadWriterBesideAnEmptyRemovalLock_TakenOver)
{
    // Qt takes a dead writer's lock over under a second lock beside it; a writer killed while it
    // made that one leaves it empty, and it would hold every later writer up for half a minute.
    TempFolder folder;
    const QString path
        = folder.write("Toys.lock", "2147483646\nstorevane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    folder.write("Toys.lock.rmlock", {});
    age(path + u".rmlock");
    FileLock lock(path);
    ASSERT_EQ(lock.tryLock(), FileLock::Attempt::Taken);
    lock.unlock();
    EXPECT_FALSE(QFile::exists(path));
}
