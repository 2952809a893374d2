#include "platform/profilereader.h"
#include "profilereadcases.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using kiv::platform::CodePage;
using kiv::platform::ProfileReader;

namespace {

class ProfileReadCases : public ::testing::TestWithParam<profilereadcases::ReadCase>
{
};

} // namespace

TEST_P(ProfileReadCases, ReadsAsWindowsDoes)
{
    const profilereadcases::ReadCase& c = GetParam();
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("case.ini"), c.file);
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    EXPECT_EQ(reader.read(c.section, c.key, path).toStdU16String(), c.expected.toStdU16String());
    // The same file reached by its bare name in the Windows directory.
    EXPECT_EQ(reader.read(c.section, c.key, QStringLiteral("case.ini")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileReadCases, ::testing::ValuesIn(profilereadcases::kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileReader, MissingFile_ReadsEmpty)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    EXPECT_EQ(reader.read(u"S", u"K", QStringLiteral("nothing.ini")), QString());
    EXPECT_EQ(reader.read(u"S", u"K", QString()), QString());
}

TEST(ProfileReader, FolderBinaryOrHugeFile_ReadsEmptyWithoutCrash)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    folder.write(QStringLiteral("dir/inner.txt"), "x");
    EXPECT_EQ(reader.read(u"S", u"K", folder.file(QStringLiteral("dir"))), QString());

    QByteArray binary(64 * 1024, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) % 251);
    EXPECT_EQ(reader.read(u"S", u"K", folder.write(QStringLiteral("binary.ini"), binary)), QString());

    QByteArray huge = "[S]\r\nK=v\r\n" + QByteArray(ProfileReader::kMaxFileSize + 1, 'x');
    EXPECT_EQ(reader.read(u"S", u"K", folder.write(QStringLiteral("huge.ini"), huge)), QString());
}

TEST(ProfileReader, UnreadableFile_ReadsEmpty)
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("locked.ini"), "[S]\r\nK=v\r\n");
    QFile::setPermissions(path, QFileDevice::Permissions());
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(reader.read(u"S", u"K", path), QString());
}

// load() tells a file that is there and cannot be read from a missing one; the profile read itself
// still gives the empty text for both, as the profile function does.
TEST(ProfileReader, FolderInTheFilesPlace_LoadsAsAnErrorWithTheSystemsReason)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    ASSERT_TRUE(QDir().mkdir(folder.file(QStringLiteral("folder.ini"))));
    const auto loaded = reader.load(QStringLiteral("folder.ini"));
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, kiv::ErrorKind::Unreadable);
    EXPECT_EQ(loaded.error().message,
              QStringLiteral("“%1” could not be read: Is a directory.")
                  .arg(QDir::toNativeSeparators(folder.file(QStringLiteral("folder.ini")))));
    EXPECT_EQ(reader.read(u"S", u"K", QStringLiteral("folder.ini")), QString());

    const auto missing = reader.load(QStringLiteral("missing.ini"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE((*missing)->sections().front().entries().empty());
    EXPECT_EQ((*missing)->sections().size(), 1u);
}

TEST(ProfileReader, ChangedFile_IsReadAfresh)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    const QString path = folder.write(QStringLiteral("a.ini"), "[S]\r\nK=old\r\n");
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("old"));
    // Same size, rewritten in place: the modification time or inode tells the versions apart.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[S]\r\nK=new\r\n");
    file.close();
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("new"));
    // Replaced by another file (as the store component's atomic writer does).
    const QString other = folder.write(QStringLiteral("b.ini"), "[S]\r\nK=newer\r\n");
    QFile::remove(path);
    QFile::rename(other, path);
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("newer"));
    QFile::remove(path);
    EXPECT_EQ(reader.read(u"S", u"K", path), QString());
}

TEST(ProfileReader, FileRewrittenWithinTheSameSecond_IsReadAfresh)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    const QString path = folder.write(QStringLiteral("a.ini"), "[S]\r\nK=old\r\n");
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60);
    const auto rewrite = [&path](const QByteArray& text, const QDateTime& modified) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(text);
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    rewrite("[S]\r\nK=old\r\n", first);
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("old"));
    // Same size, same inode, and a modification time in the same second as before.
    rewrite("[S]\r\nK=new\r\n", first.addMSecs(1));
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("new"));
}

TEST(ProfileReader, Snapshot_KeepsOneVersionWhileFileChanges)
{
    TempFolder folder;
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    const QString path = folder.write(QStringLiteral("a.ini"), "[S]\r\n1=a\r\n2=b\r\n");
    const auto before = reader.snapshot(path);
    const QString other = folder.write(QStringLiteral("b.ini"), "[S]\r\n1=b\r\n");
    QFile::remove(path);
    QFile::rename(other, path);
    EXPECT_EQ(before->value(u"S", u"2"), QStringLiteral("b"));
    EXPECT_EQ(reader.snapshot(path)->value(u"S", u"2"), QString());
}

TEST(ProfileReader, AdoptedModel_IsReadWithoutParsingUntilTheFileChanges)
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("a.ini"), "[S]\r\nK=v\r\n");
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    const auto model = std::make_shared<const kiv::platform::ProfileData>(
        kiv::platform::ProfileData::parse("[S]\r\nK=adopted\r\n", CodePage()));
    reader.adopt(path, kiv::platform::identityOf(path).value(), model);
    EXPECT_EQ(reader.snapshot(QStringLiteral("a.ini")), model);
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("adopted"));
    EXPECT_EQ(reader.statistics().parses, 0);
    EXPECT_EQ(reader.statistics().hits, 2);
    // Another version of the file is parsed: the adopted model stood for one version only.
    folder.write(QStringLiteral("a.ini"), "[S]\r\nK=changed\r\n");
    EXPECT_EQ(reader.read(u"S", u"K", path), QStringLiteral("changed"));
    EXPECT_EQ(reader.statistics().parses, 1);
}

TEST(ProfileReader, ReadsFromManyThreads_OfMissingParsedAndAdoptedFiles_AgreeAndLeaveTheModelsAlone)
{
    // A web server reads profiles from several threads at once: every snapshot it can be handed is
    // read concurrently here (run under ThreadSanitizer, a lookup that changes a shared model shows).
    TempFolder folder;
    const QString parsed = folder.write(QStringLiteral("parsed.ini"), "[S]\r\nK=parsed\r\n1=a\r\n2=b\r\n");
    const QString adopted = folder.write(QStringLiteral("adopted.ini"), "[S]\r\nK=old\r\n");
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    kiv::platform::ProfileData model = kiv::platform::ProfileData::parse("[S]\r\nK=adopted\r\n", CodePage());
    model.section(u"S")->append(kiv::platform::ProfileEntry::key(model.keep(QStringLiteral("1")), u"x"));
    model.appendSection(model.keep(QStringLiteral("T")))
        .append(kiv::platform::ProfileEntry::key(model.keep(QStringLiteral("L")), u"t"));
    reader.adopt(adopted, kiv::platform::identityOf(adopted).value(),
                 std::make_shared<const kiv::platform::ProfileData>(std::move(model)));

    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // The snapshots are taken through the reader's lock, the lookups on them run without one.
            const auto none = reader.snapshot(QStringLiteral("missing.ini"));
            const auto read = reader.snapshot(parsed);
            const auto written = reader.snapshot(adopted);
            for (int round = 0; round < 200; ++round) {
                const bool right = none->value(u"S", u"K").isEmpty() && none->numberedList(u"S", u"").isEmpty()
                    && read->value(u"S", u"K") == u"parsed"
                    && read->numberedList(u"S", u"") == QStringList {QStringLiteral("a"), QStringLiteral("b")}
                    && written->value(u"S", u"K") == u"adopted" && written->value(u"T", u"L") == u"t"
                    && written->numberedList(u"S", u"") == QStringList {QStringLiteral("x")};
                if (!right)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST(ProfileData, FirstLookupsOfAFreshModelFromManyThreadsAtOnce_AllFindWhatItHolds)
{
    // Sections and keys past the few found by comparing in turn, so that each first lookup builds a
    // table: every thread meets every fresh model's first lookup together, as a busy server's
    // requests meet a registry just read.
    QByteArray text;
    constexpr int kSections = 40;
    constexpr int kKeys = 60;
    for (int s = 0; s < kSections; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < kKeys; ++k)
            text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * 1000 + k) + "\r\n";
    }
    constexpr int kThreads = 8;
    constexpr int kModels = 30;
    std::atomic<int> wrong = 0;
    for (int m = 0; m < kModels; ++m) {
        const auto model
            = std::make_shared<const kiv::platform::ProfileData>(kiv::platform::ProfileData::parse(text, CodePage()));
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready < kThreads)
                    std::this_thread::yield();
                for (int n = 0; n < kSections; ++n) {
                    const int s = (n + t * 5) % kSections;
                    const int k = (n * 7 + t) % kKeys;
                    const QString section = QStringLiteral("section%1").arg(s);
                    const QString key = QStringLiteral("KEY%1").arg(k);
                    if (model->value(section, key) != QString::number(s * 1000 + k))
                        ++wrong;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(wrong, 0);
}
