#include "platform/profilereader.h"
#include "tempfolder.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using kiv::platform::CodePage;
using kiv::platform::ProfileReader;

namespace {

struct ReadCase
{
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

// One row per case observed on the Windows profile function.
const ReadCase kCases[] = {
    {"NamesWithoutCase", "[MySection]\r\nMyKey=v1", "mYsEcTiOn", "myKEY", "v1"},
    {"NonAsciiNotFolded", "[Sec\xC4]\r\nKey\xC4=x", latin1("sec\xE4"), latin1("key\xE4"), ""},
    {"NonAsciiSameCase", "[Sec\xC4]\r\nKey\xC4=x", latin1("sec\xC4"), latin1("key\xC4"), "x"},
    {"DuplicateSectionFirstWins", "[S]\r\nA=first\r\n[T]\r\nX=1\r\n[S]\r\nA=second\r\nB=b", "S", "A", "first"},
    {"DuplicateSectionKeysIgnored", "[S]\r\nA=first\r\n[T]\r\nX=1\r\n[S]\r\nA=second\r\nB=b", "S", "B", ""},
    {"DuplicateKeyFirstWins", "[S]\r\nA=first\r\nA=second\r\na=third", "S", "A", "first"},
    {"TrimSpaces", "  [ S ]\r\n  K  =  v  \r\n\tT\t=\tv2\t\r\nL=\t x y \t", "S", "K", "v"},
    {"TrimTabs", "  [ S ]\r\n  K  =  v  \r\n\tT\t=\tv2\t\r\nL=\t x y \t", "S", "T", "v2"},
    {"TrimMixed", "  [ S ]\r\n  K  =  v  \r\n\tT\t=\tv2\t\r\nL=\t x y \t", "S", "L", "x y"},
    {"CallerNamesTrimmed", "  [ S ]\r\n  K  =  v  \r\n", " S ", "  K  ", "v"},
    {"InnerSpaceOfSectionCounts", "[My Sec]\r\nMy Key = a  b ", "My  Sec", "My Key", ""},
    {"InnerSpaceOfValueKept", "[My Sec]\r\nMy Key = a  b ", "My Sec", "My Key", "a  b"},
    {"DoubleQuotes", "[S]\r\nD=\"double\"", "S", "D", "double"},
    {"SingleQuotes", "[S]\r\nS='single'", "S", "S", "single"},
    {"QuotedSpaces", "[S]\r\nP=\" spaced \"", "S", "P", " spaced "},
    {"EmptyQuotes", "[S]\r\nE=\"\"", "S", "E", ""},
    {"UnbalancedQuote", "[S]\r\nU=\"unbalanced", "S", "U", "\"unbalanced"},
    {"InnerQuotes", "[S]\r\nM=a\"b\"c", "S", "M", "a\"b\"c"},
    {"QuoteThenTail", "[S]\r\nL=\"x\"tail", "S", "L", "\"x\"tail"},
    {"TwoQuotedParts", "[S]\r\nN=\"q1\" \"q2\"", "S", "N", "q1\" \"q2"},
    {"NoInlineCommentAfterSpace", "[S]\r\nK3=v3 ;comment", "S", "K3", "v3 ;comment"},
    {"NoInlineComment", "[S]\r\nK6=v6;x", "S", "K6", "v6;x"},
    {"SemicolonLineIsComment", "[S]\r\n;K1=v1", "S", "K1", ""},
    {"HashLineIsKey", "[S]\r\n#K2=v2", "S", "#K2", "v2"},
    {"HeaderTrailingText", "[S] trailing text\r\nK=v", "S", "K", "v"},
    {"HeaderTrailingGlued", "[S]x\r\nK=v", "S", "K", "v"},
    {"HeaderWithoutBracket", "[S\r\nK=v", "S", "K", ""},
    {"LineWithoutEquals", "[S]\r\nNoEquals", "S", "NoEquals", ""},
    {"EqualsInValue", "[S]\r\nK2=a=b", "S", "K2", "a=b"},
    {"KeysBeforeFirstHeader", "TopKey=v\r\n[S]", "", "TopKey", "v"},
    {"LongValueCut", "[S]\r\nK=" + QByteArray(300, 'x'), "S", "K", QString(254, u'x')},
    {"CrAlone", "[S]\rK=v\rK2=w", "S", "K2", "w"},
    {"LfAlone", "[S]\nK=v\nK2=w", "S", "K2", "w"},
    {"CrCrLf", "[S]\r\r\nK=v\r\r\nK2=w", "S", "K2", "w"},
    {"NoFinalLineEnd", "[S]\r\nK=v", "S", "K", "v"},
    {"NulEndsValue", QByteArray("[S]\r\nK=v\0hidden\r\nJ=w", 20), "S", "K", "v"},
    {"NulLineFollowedByKey", QByteArray("[S]\r\nK=v\0hidden\r\nJ=w", 20), "S", "J", "w"},
    {"Utf8Mark", "\xEF\xBB\xBF[S]\r\nK=\xC3\xA9t\xC3\xA9", "S", "K", latin1("\xE9t\xE9")},
    {"AnsiWithoutMark", "[S]\r\nK=\xC3\xA9", "S", "K", latin1("\xC3\xA9")},
    {"Windows1252Euro", "[S]\r\nK=\x80", "S", "K", QString(QChar(0x20AC))},
    {"MissingSection", "[S]\r\nK=v", "T", "K", ""},
    {"MissingKey", "[S]\r\nK=v", "S", "J", ""},
    {"EmptyValue", "[S]\r\nK=", "S", "K", ""},
    {"BlankValue", "[S]\r\nK=   \t", "S", "K", ""},
};

class ProfileReadCases : public ::testing::TestWithParam<ReadCase>
{
};

} // namespace

TEST_P(ProfileReadCases, ReadsAsWindowsDoes)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("case.ini"), c.file);
    ProfileReader reader(CodePage(), [&folder] { return folder.path(); });
    EXPECT_EQ(reader.read(c.section, c.key, path).toStdU16String(), c.expected.toStdU16String());
    // The same file reached by its bare name in the Windows directory.
    EXPECT_EQ(reader.read(c.section, c.key, QStringLiteral("case.ini")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileReadCases, ::testing::ValuesIn(kCases),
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
