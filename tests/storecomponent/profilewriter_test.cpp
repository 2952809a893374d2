#include "platform/filesnapshot.h"
#include "storecomponent/profilewriter.h"
#include "tempfolder.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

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

TEST_F(WriterFixture, FileRewrittenElsewhereToBytesOfTheSameSize_IsReadAfresh)
{
    // The process keeps what it wrote last, to change it without parsing the file again; a file
    // someone else rewrote, even at once and to the same size, is read as it now is.
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "A", "1"); }));
    folder.write("Toys", "[S]\r\nA=2\r\n");
    ASSERT_TRUE(writer.update(path, [](ProfileDocument& document) { return document.setValue("S", "B", "3"); }));
    EXPECT_EQ(folder.read("Toys"), "[S]\r\nA=2\r\nB=3\r\n");
}

TEST_F(WriterFixture, WritersOfOtherCodePagesTakingTurns_EachReadsTheFileInItsOwn)
{
    // What one writer kept of the file was read in its code page; another's change must not use it.
    const ProfileWriter cyrillic {CodePage(QStringLiteral("windows-1251"))};
    const auto set = [this](const ProfileWriter& by, const QString& key, const QString& value) {
        return by.update(path, [&](ProfileDocument& document) { return document.setValue("S", key, value); });
    };
    ASSERT_TRUE(set(writer, "A", QString(QChar(0xE9))));
    ASSERT_TRUE(set(cyrillic, "B", QString(QChar(0x436))));
    ASSERT_TRUE(set(writer, "C", QString(QChar(0xE9))));
    EXPECT_EQ(folder.read("Toys"), "[S]\r\nA=\xE9\r\nB=\xE6\r\nC=\xE9\r\n");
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

TEST_F(WriterFixture, LockFileLeftBehind_IsTakenOverAtOnceAndRemoved)
{
    // What a killed writer leaves: an empty lock file, or one that names its process. Nobody holds
    // a lock on it any more, so it holds up nobody.
    const ProfileWriter quick(CodePage(), 300);
    for (const QByteArray& left : {QByteArray(), QByteArrayLiteral("4242\nstorevane\nhost\n")}) {
        folder.write("Toys.lock", left);
        EXPECT_TRUE(quick.update(path, [](ProfileDocument& document) { return document.setValue("S", "A", "1"); }));
        EXPECT_EQ(folder.read("Toys"), "[S]\r\nA=1\r\n");
        EXPECT_FALSE(QFile::exists(path + u".lock"));
    }
}

TEST_F(WriterFixture, LinkWhereTheLockFileGoes_IsNotFollowed)
{
    ASSERT_TRUE(QFile::link(folder.file("elsewhere"), path + u".lock"));
    const ProfileWriter quick(CodePage(), 300);
    const Status status
        = quick.update(path, [](ProfileDocument& document) { return document.setValue("S", "A", "1"); });
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "“Toys” could not be locked for a change; nothing was written.");
    EXPECT_FALSE(QFile::exists(folder.file("elsewhere")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WriterFixture, WritersOnManyThreads_LoseNoChange)
{
    // As the web server's page threads do: each call its own writer, one file.
    constexpr int kThreads = 8;
    constexpr int kChanges = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failed = 0;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kChanges; ++i) {
                const ProfileWriter own {CodePage()};
                const QString key = QStringLiteral("T%1x%2").arg(t).arg(i);
                if (!own.update(path, [&key](ProfileDocument& document) { return document.setValue("S", key, "1"); }))
                    ++failed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failed.load(), 0);
    const auto written = ProfileDocument::parse(folder.read("Toys"), CodePage());
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kChanges; ++i)
            EXPECT_EQ(written.value(u"S", QStringLiteral("T%1x%2").arg(t).arg(i)), "1") << t << " " << i;
    }
    EXPECT_FALSE(QFile::exists(path + u".lock"));
}
