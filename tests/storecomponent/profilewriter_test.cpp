#include "platform/filesnapshot.h"
#include "storecomponent/profilewriter.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using kiv::fail;
using kiv::Status;
using kiv::platform::CodePage;
using kiv::platform::identityOf;
using kiv::store::ProfileDocument;
using kiv::store::ProfileWriter;

namespace {

struct WriterFixture : ::testing::Test
{
    TempFolder folder;
    ProfileWriter writer {CodePage()};
    QString path = folder.file("Toys");
};

} // namespace

TEST_F(WriterFixture, Change_ReadsTheFileAfreshAndReplacesIt)
{
    folder.write("Toys", "[S]\nA=1\n");
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "B", "2"); }));
    folder.write("Toys", "[S]\r\nA=changed\r\n");
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "C", "3"); }));
    EXPECT_EQ(folder.read("Toys"), "[S]\r\nA=changed\r\nC=3\r\n");
}

TEST_F(WriterFixture, RefusedChange_WritesNothing)
{
    folder.write("Toys", "[S]\nA=1\n");
    const auto before = identityOf(path);
    const Status status = writer.update(path, [](ProfileDocument& document) -> Status {
        EXPECT_TRUE(document.setValue("S", "B", "2"));
        return fail("refused");
    });
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "refused");
    EXPECT_EQ(folder.read("Toys"), "[S]\nA=1\n");
    EXPECT_EQ(identityOf(path), before);
}

TEST_F(WriterFixture, ChangeThatChangesNothing_LeavesTheFileUntouched)
{
    folder.write("Toys", "[S]\r\nA=1\r\n");
    const auto before = identityOf(path);
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "A", "1"); }));
    EXPECT_EQ(identityOf(path), before);
    ASSERT_TRUE(writer.update(folder.file("Missing"), [](ProfileDocument& document) {
        document.removeSection(u"S");
        return Status();
    }));
    EXPECT_FALSE(QFile::exists(folder.file("Missing")));
}

TEST_F(WriterFixture, NewFile_ReadableByItsOwnerOnly)
{
    ASSERT_TRUE(
        writer.update(path, [](ProfileDocument& document) { return document.setValue("Bob", "ccnumber", "4111"); }));
    const auto permissions = QFile::permissions(path);
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(WriterFixture, ExistingFile_KeepsItsPermissions)
{
    folder.write("Toys", "[S]\r\nA=1\r\n");
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "B", "2"); }));
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), shared);
}

TEST_F(WriterFixture, Folder_IsNotWritten)
{
    folder.write("Toys/inside", "");
    const Status status
        = writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "A", "1"); });
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "“Toys” is not a file; nothing was written.");
}

TEST_F(WriterFixture, EmptyLockLeftByAKilledWriter_TakenOverOnceOld)
{
    const auto change = [](ProfileDocument& document) { return document.setValue("S", "A", "1"); };
    const ProfileWriter quick(CodePage(), 300);
    folder.write("Toys.lock", "");
    // Just made, it may be a writer's that has yet to write its process into it.
    EXPECT_FALSE(quick.update(path, change));
    QFile lock(path + u".lock");
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_TRUE(quick.update(path, change));
    EXPECT_EQ(folder.read("Toys"), "[S]\r\nA=1\r\n");
    EXPECT_FALSE(QFile::exists(path + u".lock"));
}
