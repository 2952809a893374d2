#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/fileoperations.h"
#include "platform/paths.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kiv::platform;

TEST(FileOperations, CopyReplacing_ReplacesAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    folder.write(QStringLiteral("src"), "new contents");
    folder.write(QStringLiteral("dst"), "old");
    ASSERT_TRUE(copyReplacing(folder.file(QStringLiteral("src")), folder.file(QStringLiteral("dst"))).has_value());
    EXPECT_EQ(folder.read(QStringLiteral("dst")), QByteArray("new contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST(FileOperations, CopyFromMissingSource_LeavesDestination)
{
    TempFolder folder;
    folder.write(QStringLiteral("dst"), "old");
    const auto copied = copyReplacing(folder.file(QStringLiteral("missing")), folder.file(QStringLiteral("dst")));
    EXPECT_FALSE(copied.has_value());
    EXPECT_EQ(folder.read(QStringLiteral("dst")), QByteArray("old"));
}

TEST(FileOperations, Rename_FailsWhenNewNameExists)
{
    TempFolder folder;
    folder.write(QStringLiteral("a"), "a");
    folder.write(QStringLiteral("b"), "b");
    EXPECT_FALSE(renameNoReplace(folder.file(QStringLiteral("a")), folder.file(QStringLiteral("b"))).has_value());
    EXPECT_EQ(folder.read(QStringLiteral("b")), QByteArray("b"));
    EXPECT_TRUE(renameNoReplace(folder.file(QStringLiteral("a")), folder.file(QStringLiteral("c"))).has_value());
}

TEST(FileOperations, Delete_RemovesOnlyThatFileNeverAPattern)
{
    TempFolder folder;
    folder.write(QStringLiteral("a*"), "x");
    folder.write(QStringLiteral("ab"), "x");
    ASSERT_TRUE(deleteFile(folder.file(QStringLiteral("a*"))).has_value());
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("ab"))));
    EXPECT_FALSE(deleteFile(folder.path()).has_value());
    EXPECT_FALSE(deleteFile(folder.file(QStringLiteral("none"))).has_value());
}

TEST(Paths, RootFolder_KeepsDoubledSeparatorAndNamesTheFile)
{
    EXPECT_EQ(joinPath(u"/", u"index.htm"), QStringLiteral("//index.htm"));
    EXPECT_EQ(QDir::cleanPath(joinPath(u"/", u"index.htm")), QStringLiteral("/index.htm"));
    EXPECT_EQ(joinPath(u"/srv/shop", u"a.asp"), QStringLiteral("/srv/shop/a.asp"));
}

namespace {

class ReplaceFile : public ::testing::TestWithParam<Durability>
{
};

} // namespace

TEST_P(ReplaceFile, ReplacesThroughALinkAndGivesTheIdentityWritten)
{
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("target"), "old");
    const QString link = folder.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    const auto written = replaceFile(
        link,
        [](QIODevice& out) -> kiv::Status {
            out.write("new contents");
            return {};
        },
        GetParam());
    ASSERT_TRUE(written.has_value()) << written.error().message.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("target")), QByteArray("new contents"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(*written, identityOf(target).value());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST_P(ReplaceFile, FailedWrite_LeavesTheFileAndNoTemporaryFile)
{
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("target"), "old");
    const auto written = replaceFile(
        target,
        [](QIODevice& out) -> kiv::Status {
            out.write("half");
            return kiv::fail(QStringLiteral("The page could not be made."));
        },
        GetParam());
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message, QStringLiteral("The page could not be made."));
    EXPECT_EQ(folder.read(QStringLiteral("target")), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST_P(ReplaceFile, NewFile_GetsThePermissionsAsked)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("new"));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(replaceFile(
                    target, [](QIODevice&) -> kiv::Status { return {}; }, GetParam(), owner)
                    .has_value());
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
}

TEST_P(ReplaceFile, CopyLeftByAKilledWriter_IsRemovedByTheNextReplace)
{
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("Toys"), "old");
    const QString left = replacementFile(target);
    EXPECT_EQ(QFileInfo(left).fileName(), QStringLiteral(".Toys.kivtmp"));
    folder.write(QStringLiteral(".Toys.kivtmp"), "cc=4111111111111111");
    ASSERT_TRUE(replaceFile(
                    target,
                    [](QIODevice& out) -> kiv::Status {
                        out.write("new");
                        return {};
                    },
                    GetParam())
                    .has_value());
    EXPECT_EQ(folder.read(QStringLiteral("Toys")), QByteArray("new"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList {QStringLiteral("Toys")});
}

TEST_P(ReplaceFile, NewFileOfALiveWriterInTheWay_FailsAndLeavesBoth)
{
    TempFolder folder;
    const QString target = folder.write(QStringLiteral("Toys"), "old");
    // A writer that is still at work holds its new file open and locked, as this lock does.
    FileLock other(replacementFile(target));
    ASSERT_EQ(other.tryLock(), FileLock::Attempt::Taken);
    const auto written = replaceFile(
        target,
        [](QIODevice& out) -> kiv::Status {
            out.write("new");
            return {};
        },
        GetParam());
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message,
              QStringLiteral("“%1” could not be replaced: another writer is replacing it.").arg(target));
    EXPECT_EQ(folder.read(QStringLiteral("Toys")), QByteArray("old"));
    EXPECT_TRUE(QFileInfo::exists(replacementFile(target)));
}

INSTANTIATE_TEST_SUITE_P(FileOperations, ReplaceFile, ::testing::Values(Durability::WaitForDisk, Durability::NoWait),
                         [](const auto& info) {
                             return std::string(info.param == Durability::WaitForDisk ? "WaitForDisk" : "NoWait");
                         });

TEST(FileOperations, ReplacementFiles_AreKnownByNameAndLeftOutOfFileLists)
{
    EXPECT_TRUE(isReplacementFile(u".Toys.kivtmp"));
    EXPECT_TRUE(isReplacementFile(u".kivadmin.ini.KIVTMP"));
    EXPECT_FALSE(isReplacementFile(u"Toys.kivtmp"));
    EXPECT_FALSE(isReplacementFile(u".kivtmp"));
    EXPECT_FALSE(isReplacementFile(u".Toys"));
    TempFolder folder;
    folder.write(QStringLiteral("Toys"), "");
    folder.write(QStringLiteral(".Toys.kivtmp"), "");
    folder.write(QStringLiteral(".hidden"), "");
    EXPECT_EQ(fileNames(folder.path()).value(), (QStringList {QStringLiteral(".hidden"), QStringLiteral("Toys")}));
}

// A folder that is there and cannot be listed is an error with the system's reason, where its
// listing used to read as a folder without entries; a folder that is gone lists nothing.
TEST(FileOperations, FolderThatCannotBeListed_IsAnErrorAndAMissingOneEmpty)
{
    TempFolder folder;
    const QString file = folder.write(QStringLiteral("Toys"), "");
    for (const auto& listed : {fileNames(file), subfolderNames(file)}) {
        ASSERT_FALSE(listed.has_value());
        EXPECT_EQ(listed.error().kind, kiv::ErrorKind::Unreadable);
        EXPECT_EQ(listed.error().message, QStringLiteral("“%1” could not be listed: Not a directory.").arg(file));
    }
    EXPECT_TRUE(fileNames(folder.file(QStringLiteral("gone"))).value().isEmpty());
    EXPECT_TRUE(subfolderNames(folder.file(QStringLiteral("gone"))).value().isEmpty());
}
