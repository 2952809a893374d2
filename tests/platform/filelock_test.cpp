#include "platform/filelock.h"
#include "tempfolder.h"

#include <QFile>
#include <gtest/gtest.h>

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
