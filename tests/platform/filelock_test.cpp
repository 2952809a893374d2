#include "platform/filelock.h"
#include "tempfolder.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using kiv::platform::FileLock;

TEST(FileLock, HeldByAnother_IsBusyUntilLetGoThenTakenAndRemovedAgain)
{
    TempFolder folder;
    const QString path = folder.file("Toys.lock");
    FileLock first(path);
    FileLock second(path);
    ASSERT_EQ(first.tryLock(), FileLock::Attempt::Taken);
    EXPECT_EQ(second.tryLock(), FileLock::Attempt::Busy);
    first.unlock();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(second.tryLock(), FileLock::Attempt::Taken);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(first.tryLock(), FileLock::Attempt::Busy);
    second.unlock();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FileLock, NoFolderForTheLockFile_Fails)
{
    TempFolder folder;
    FileLock lock(folder.file("missing/Toys.lock"));
    EXPECT_EQ(lock.tryLock(), FileLock::Attempt::Failed);
    EXPECT_FALSE(lock.isLocked());
}

#ifndef Q_OS_WIN
TEST(FileLock, PipeWhereTheLockFileGoes_FailsAtOnceAndStays)
{
    // Opening a named pipe for reading waits for a writer: the lock must not hang a page thread.
    TempFolder folder;
    const QString path = folder.file("Toys.lock");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    FileLock lock(path);
    auto attempt = std::async(std::launch::async, [&lock] { return lock.tryLock(); });
    if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Lets the waiting open go on, so that the test ends.
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        attempt.wait();
        ::close(writer);
        FAIL() << "tryLock waited for a writer of the pipe";
    }
    EXPECT_EQ(attempt.get(), FileLock::Attempt::Failed);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_TRUE(QFileInfo(path).exists());
}
#endif
