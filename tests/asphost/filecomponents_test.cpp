// Scripting.FileSystemObject, its TextStream, File, Folder and Drive, and ADODB.Stream, as pages use them: cases
// from the scripting run-time's and ADO's examples and stated rules, and the one rule of every component that
// touches files (the site folder read only, the data folder read and written, nothing else reached, links
// resolved first).
#include "hostfixture.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kiv;

namespace {

struct ComponentCase
{
    const char* name;
    const char* script; // run after On Error Resume Next; `site`, `data`, `outside` hold the folders
    const char* output;
};

std::ostream& operator<<(std::ostream& out, const ComponentCase& c)
{
    return out << c.name;
}

// A host whose data folder is a folder of its own, beside a site holding page.txt and a folder outside both
// holding secret.txt, reached from the data folder by the link "link".
class FileComponents : public HostFixture
{
public:
    FileComponents()
    {
        makeHost([this](platform::Settings& settings) { settings.aspDataFolder = data.path(); });
        site.write(QStringLiteral("page.txt"), "hello");
        outside.write(QStringLiteral("secret.txt"), "secret");
        QFile::link(outside.path(), data.file(QStringLiteral("link")));
    }

    // The page's output: the script run with the folders' paths in variables and `Show` writing a value and a bar.
    std::string run(const QString& script)
    {
        const QString text = u"<% On Error Resume Next\r\nsite = \"" + site.path() + u"\" : data = \"" + data.path()
            + u"\" : outside = \"" + outside.path() + u"\"\r\n"
            + u"Set fso = Server.CreateObject(\"Scripting.FileSystemObject\")\r\n"
              u"Sub Show(x) : Response.Write x & \"|\" : End Sub\r\n"
              u"Sub ShowErr : Response.Write Err.Number & \"|\" : Err.Clear : End Sub\r\n"
            + script + u"\r\n%>";
        page(QStringLiteral("files.asp"), text);
        return bodyOf(get(QStringLiteral("files.asp")));
    }

    TempFolder data;
    TempFolder outside;
};

class FileComponentCases : public FileComponents, public ::testing::WithParamInterface<ComponentCase>
{
};

TEST_P(FileComponentCases, PageWritesWhatTheReferenceSays)
{
    EXPECT_EQ(run(QString::fromUtf8(GetParam().script)), GetParam().output);
}

const ComponentCase kTextStreamCases[] = {
    {"WriteLineThenReadBack",
     "Set t = fso.CreateTextFile(data & \"/a.txt\") : t.WriteLine \"one\" : t.Write \"two\" : t.Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/a.txt\", 1)\r\n"
     "Show t.ReadLine : Show t.Line : Show t.AtEndOfStream : Show t.ReadAll : Show t.AtEndOfStream : ShowErr",
     "one|2|False|two|True|0|"},
    {"AppendingWritesAtTheEnd",
     "Set t = fso.OpenTextFile(data & \"/b.txt\", 2, True) : t.Write \"ab\" : t.Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/b.txt\", 8) : t.Write \"cd\" : t.Close\r\n"
     "Show fso.OpenTextFile(data & \"/b.txt\").ReadAll : ShowErr",
     "abcd|0|"},
    {"ForWritingReplacesTheFile",
     "Set t = fso.CreateTextFile(data & \"/c.txt\") : t.Write \"a long text\" : t.Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/c.txt\", 2) : t.Write \"x\" : t.Close\r\n"
     "Show fso.OpenTextFile(data & \"/c.txt\").ReadAll",
     "x|"},
    {"ReadAndSkipCountCharacters",
     "Set t = fso.CreateTextFile(data & \"/d.txt\") : t.Write \"abcdef\" & vbCrLf & \"gh\" : t.Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/d.txt\")\r\n"
     "Show t.Read(2) : t.Skip 1 : Show t.Column : Show t.AtEndOfLine : t.SkipLine : Show t.Line : Show t.ReadLine",
     "ab|4|False|2|gh|"},
    {"WriteBlankLinesWritesLineBreaks",
     "Set t = fso.CreateTextFile(data & \"/e.txt\") : t.WriteBlankLines 2 : t.WriteLine : t.Close\r\n"
     "Show Len(fso.OpenTextFile(data & \"/e.txt\").ReadAll)",
     "6|"},
    {"ReadingPastTheEndIsError62",
     "fso.CreateTextFile(data & \"/empty.txt\").Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/empty.txt\") : Show t.AtEndOfStream : x = t.ReadLine : ShowErr\r\n"
     "x = t.ReadAll : ShowErr",
     "True|62|62|"},
    {"WritingAStreamOpenForReadingIsError54",
     "fso.CreateTextFile(data & \"/f.txt\").Close\r\n"
     "Set t = fso.OpenTextFile(data & \"/f.txt\") : t.Write \"x\" : ShowErr\r\n"
     "Set t = fso.OpenTextFile(data & \"/f.txt\", 8) : x = t.ReadAll : ShowErr",
     "54|54|"},
    {"CreateTextFileKeepsAnExistingFileUnlessToldToOverwrite",
     "fso.CreateTextFile(data & \"/g.txt\").Close\r\n"
     "Set t = fso.CreateTextFile(data & \"/g.txt\") : ShowErr\r\n"
     "Set t = fso.CreateTextFile(data & \"/g.txt\", True) : ShowErr",
     "58|0|"},
    {"UnicodeFileReadsBack",
     "Set t = fso.CreateTextFile(data & \"/u.txt\", True, True) : t.Write ChrW(8364) & \"x\" : t.Close\r\n"
     "Show AscW(fso.OpenTextFile(data & \"/u.txt\", 1, False, -1).ReadAll)\r\n"
     "Show Len(fso.OpenTextFile(data & \"/u.txt\", 1, False, -2).ReadAll) : Show fso.GetFile(data & \"/u.txt\").Size",
     "8364|2|6|"},
    {"ACharacterTheAnsiFileCannotHoldIsError5",
     "Set t = fso.CreateTextFile(data & \"/h.txt\") : t.Write ChrW(1234) : ShowErr", "5|"},
    {"MissingFileIs53AndMissingFolder76",
     "Set t = fso.OpenTextFile(data & \"/none.txt\") : ShowErr\r\n"
     "Set t = fso.OpenTextFile(data & \"/no/x.txt\", 2, True) : ShowErr\r\n"
     "Set f = fso.GetFile(data & \"/none.txt\") : ShowErr\r\n"
     "Set f = fso.GetFolder(data & \"/none\") : ShowErr\r\n"
     "fso.DeleteFile data & \"/none.txt\" : ShowErr\r\n"
     "fso.DeleteFolder data & \"/none\" : ShowErr",
     "53|76|53|76|53|76|"},
    {"OpeningAnUnknownModeIsError5", "Set t = fso.OpenTextFile(data & \"/x.txt\", 3, True) : ShowErr", "5|"},
};
INSTANTIATE_TEST_SUITE_P(TextStream, FileComponentCases, ::testing::ValuesIn(kTextStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ComponentCase kRuleCases[] = {
    {"SiteFolderIsReadable",
     "Show fso.OpenTextFile(site & \"/page.txt\").ReadAll : Show fso.FileExists(site & \"/page.txt\") : ShowErr",
     "hello|True|0|"},
    {"SiteFolderIsNeverWritten",
     "Set t = fso.CreateTextFile(site & \"/new.txt\") : ShowErr\r\n"
     "Set t = fso.OpenTextFile(site & \"/page.txt\", 8) : ShowErr\r\n"
     "fso.DeleteFile site & \"/page.txt\" : ShowErr\r\n"
     "fso.CreateFolder site & \"/sub\" : ShowErr\r\n"
     "fso.CopyFile site & \"/page.txt\", site & \"/copy.txt\" : ShowErr\r\n"
     "Show fso.FileExists(site & \"/page.txt\") : Show fso.FileExists(site & \"/new.txt\")",
     "70|70|70|70|70|True|False|"},
    {"ASiteFileIsCopiedIntoTheDataFolder",
     "fso.CopyFile site & \"\\page.txt\", data & \"\\\" : ShowErr : Show fso.OpenTextFile(data & "
     "\"/page.txt\").ReadAll",
     "0|hello|"},
    {"ParentStepsOutOfTheDataFolderAreRefused",
     "Set t = fso.CreateTextFile(data & \"/../escape.txt\") : ShowErr\r\n"
     "Set t = fso.OpenTextFile(data & \"\\..\\..\\..\\..\\..\\..\\etc\\hostname\") : ShowErr\r\n"
     "Set f = fso.GetFolder(data & \"/..\") : ShowErr",
     "70|70|70|"},
    {"ALinkInTheDataFolderLeadingOutsideIsRefused",
     "Set t = fso.CreateTextFile(data & \"/link/new.txt\") : ShowErr\r\n"
     "Set t = fso.OpenTextFile(data & \"/link/secret.txt\") : ShowErr\r\n"
     "x = fso.FileExists(data & \"/link/secret.txt\") : ShowErr\r\n"
     "Show fso.GetFolder(data).SubFolders.Count",
     "70|70|70|0|"},
    {"AnyOtherFolderIsRefused",
     "Set t = fso.OpenTextFile(outside & \"/secret.txt\") : ShowErr\r\n"
     "Set t = fso.OpenTextFile(\"/etc/hostname\") : ShowErr\r\n"
     "Set f = fso.GetSpecialFolder(0) : ShowErr",
     "70|70|70|"},
    {"ARelativePathIsInTheDataFolder",
     "fso.CreateTextFile(\"rel.txt\").Write \"r\" : ShowErr : Show fso.FileExists(data & \"/rel.txt\")\r\n"
     "Show fso.GetAbsolutePathName(\"rel.txt\") = data & \"/rel.txt\"",
     "0|True|True|"},
    {"NetworkComponentsAreNotMade",
     "Set x = Server.CreateObject(\"MSXML2.ServerXMLHTTP\") : ShowErr : Set x = CreateObject(\"Msxml2.XMLHTTP\") : "
     "ShowErr",
     "429|429|"},
};
INSTANTIATE_TEST_SUITE_P(FolderRule, FileComponentCases, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ComponentCase kFileSystemCases[] = {
    {"PathTextFunctions",
     "p = \"c:\\shop\\files\\report.final.txt\"\r\n"
     "Show fso.GetFileName(p) : Show fso.GetBaseName(p) : Show fso.GetExtensionName(p)\r\n"
     "Show fso.GetParentFolderName(p) : Show fso.GetDriveName(p) : Show fso.BuildPath(\"c:\\shop\", \"a.txt\")\r\n"
     "Show fso.BuildPath(\"c:\\shop\\\", \"a.txt\") : Show fso.GetFileName(\"c:\\shop\\\") : Show "
     "fso.GetDriveName(\"x\")",
     "report.final.txt|report.final|txt|c:\\shop\\files|c:|c:\\shop\\a.txt|c:\\shop\\a.txt|shop||"},
    {"ListingAFolder",
     "fso.CreateTextFile(data & \"/b.txt\").Write \"bb\" : fso.CreateTextFile(data & \"/A.txt\").Write \"a\"\r\n"
     "fso.CreateFolder data & \"/sub\" : fso.GetFolder(data).SubFolders.Add \"more\"\r\n"
     "Set folder = fso.GetFolder(data)\r\n"
     "For Each f In folder.Files : Show f.Name & \"=\" & f.Size : Next\r\n"
     "For Each s In folder.SubFolders : Show s.Name : Next\r\n"
     "Show folder.Files.Count : Show folder.Files(\"b.txt\").Size : Show folder.Size : Show folder.IsRootFolder\r\n"
     "Show TypeName(folder) & \" \" & TypeName(folder.Files) & \" \" & TypeName(folder.Files(\"A.txt\"))\r\n"
     "Set x = folder.Files(\"none.txt\") : ShowErr",
     "A.txt=1|b.txt=2|more|sub|2|2|3|False|Folder Files File|53|"},
    {"FileProperties",
     "fso.CreateTextFile(data & \"/price.csv\").Write \"1,2\"\r\n"
     "Set f = fso.GetFile(data & \"/price.csv\")\r\n"
     "Show f.Name : Show f.Size : Show f.Type : Show f.ParentFolder.Path = fso.GetFolder(data).Path\r\n"
     "Show f = f.Path : Show f.Attributes And 16 : Show fso.GetFolder(data).Attributes And 16\r\n"
     "Show Year(f.DateLastModified) >= 2020 : f.Name = \"renamed.csv\" : Show fso.FileExists(data & "
     "\"/renamed.csv\")\r\n"
     "Show f.Name",
     "price.csv|3|CSV File|True|True|0|16|True|True|renamed.csv|"},
    {"CopyMoveAndDelete",
     "fso.CreateTextFile(data & \"/one.txt\").Write \"1\"\r\n"
     "fso.CopyFile data & \"/one.txt\", data & \"/two.txt\" : ShowErr\r\n"
     "fso.CopyFile data & \"/one.txt\", data & \"/two.txt\", False : ShowErr\r\n"
     "fso.MoveFile data & \"/two.txt\", data & \"/three.txt\" : ShowErr\r\n"
     "Show fso.FileExists(data & \"/two.txt\") & fso.FileExists(data & \"/three.txt\")\r\n"
     "fso.CreateFolder data & \"/box\" : fso.CopyFile data & \"/*.txt\", data & \"/box/\" : ShowErr\r\n"
     "Show fso.GetFolder(data & \"/box\").Files.Count\r\n"
     "fso.CopyFolder data & \"/box\", data & \"/box2\" : Show fso.GetFolder(data & \"/box2\").Files.Count\r\n"
     "fso.DeleteFile data & \"/box/*.txt\" : Show fso.GetFolder(data & \"/box\").Files.Count\r\n"
     "fso.DeleteFolder data & \"/box2\" : Show fso.FolderExists(data & \"/box2\")\r\n"
     "fso.CreateFolder data & \"/box\" : ShowErr\r\n"
     "fso.GetFile(data & \"/one.txt\").Attributes = 1 : Show fso.GetFile(data & \"/one.txt\").Attributes And 1\r\n"
     "fso.DeleteFile data & \"/one.txt\" : ShowErr\r\n"
     "fso.DeleteFile data & \"/one.txt\", True : ShowErr : Show fso.FileExists(data & \"/one.txt\")",
     "0|58|0|FalseTrue|0|2|2|0|False|58|1|70|0|False|"},
    {"TextStreamFromFileAndFolderObjects",
     "Set t = fso.GetFolder(data).CreateTextFile(\"made.txt\") : t.Write \"m\" : t.Close\r\n"
     "Show fso.GetFile(data & \"/made.txt\").OpenAsTextStream(1).ReadAll\r\n"
     "Set t = fso.GetFile(data & \"/made.txt\").OpenAsTextStream(8) : t.Write \"n\" : t.Close\r\n"
     "Show fso.OpenTextFile(data & \"/made.txt\").ReadAll",
     "m|mn|"},
    {"DrivesOfTheSystem",
     "Set d = fso.GetFile(site & \"/page.txt\").Drive : Show TypeName(d) : Show d.IsReady : Show d.TotalSize > 0\r\n"
     "Show fso.Drives.Count > 0 : Show fso.DriveExists(\"/\") : Show fso.DriveExists(\"q:\")\r\n"
     "For Each drive In fso.Drives : n = n + 1 : Next : Show n = fso.Drives.Count",
     "Drive|True|True|True|True|False|True|"},
};
INSTANTIATE_TEST_SUITE_P(FileSystemObject, FileComponentCases, ::testing::ValuesIn(kFileSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

const ComponentCase kStreamCases[] = {
    {"TextIsWrittenAndReadInItsCharset",
     "Set s = Server.CreateObject(\"ADODB.Stream\") : s.Open : s.WriteText \"h\" & ChrW(233) & \"llo\"\r\n"
     "Show s.Size : Show s.Position : s.Position = 0 : Show s.ReadText : Show s.EOS\r\n"
     "s.Position = 0 : s.Charset = \"utf-8\" : ShowErr",
     "12|12|h\xE9llo|True|0|"},
    {"LinesAreReadByTheLineSeparator",
     "Set s = CreateObject(\"ADODB.Stream\") : s.Charset = \"us-ascii\" : s.Open\r\n"
     "s.WriteText \"one\", 1 : s.WriteText \"two\", 1 : s.WriteText \"three\" : s.Position = 0\r\n"
     "Show s.ReadText(-2) : s.SkipLine : Show s.ReadText(2) : Show s.ReadText : Show IsNull(s.ReadText)\r\n"
     "s.Position = 3 : s.SetEOS : Show s.Size : s.LineSeparator = 10 : Show s.LineSeparator",
     "one|th|ree|True|3|10|"},
    {"FileRoundTripInUtf8",
     "Set s = CreateObject(\"ADODB.Stream\") : s.Charset = \"utf-8\" : s.Open : s.WriteText \"gr\" & ChrW(252) & "
     "\"n\"\r\n"
     "s.SaveToFile data & \"/u8.txt\" : ShowErr : Show s.Position : s.Close\r\n"
     "Set r = CreateObject(\"ADODB.Stream\") : r.Charset = \"utf-8\" : r.Open : r.LoadFromFile data & \"/u8.txt\"\r\n"
     "Show r.Size : Show r.ReadText",
     "0|0|8|gr\xFCn|"},
    {"BinaryReadGivesAByteArray",
     "fso.CreateTextFile(data & \"/bytes.bin\").Write \"AB\"\r\n"
     "Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open : s.LoadFromFile data & \"/bytes.bin\"\r\n"
     "b = s.Read : Show VarType(b) : Show TypeName(b) : Show UBound(b) : Show b(1) : Show TypeName(b(0))\r\n"
     "Show IsNull(s.Read) : s.Position = 1 : Show UBound(s.Read(5))",
     "8209|Byte()|1|66|Byte|True|0|"},
    {"BinaryReadReadsByTheByteFunctions",
     "fso.CreateTextFile(data & \"/abc.bin\").Write \"ABC\"\r\n"
     "Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open : s.LoadFromFile data & \"/abc.bin\"\r\n"
     "b = s.Read : Show LenB(b) : Show AscB(MidB(b, 2, 1)) : Show InStrB(b, ChrB(67)) : Show LenB(MidB(b, 1, 3))",
     "3|66|3|3|"},
    {"BinaryWriteOfAByteStringWritesItsBytes",
     "Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open : s.Write ChrB(72) & ChrB(105) & ChrB(33)\r\n"
     "Show s.Size : s.Position = 0 : Show LenB(s.Read) : s.Position = 0 : s.Type = 2 : s.Charset = \"us-ascii\" : "
     "Show s.ReadText",
     "3|3|Hi!|"},
    {"ErrorsOfTheStream",
     "Set s = CreateObject(\"ADODB.Stream\") : x = s.ReadText : ShowErr : s.Open : s.Open : ShowErr\r\n"
     "s.Type = 1 : x = s.ReadText : ShowErr : s.Type = 2 : s.WriteText \"x\"\r\n"
     "s.SaveToFile data & \"/once.txt\" : s.SaveToFile data & \"/once.txt\" : Show Err.Number & \" \" & Err.Source : "
     "Err.Clear\r\n"
     "s.SaveToFile data & \"/once.txt\", 2 : ShowErr : s.LoadFromFile data & \"/missing.txt\" : ShowErr\r\n"
     "s.Charset = \"no such charset\" : ShowErr",
     "3704|3705|3219|3004 ADODB.Stream|0|3002|3001|"},
    {"TheStreamFollowsTheFolderRule",
     "Set s = CreateObject(\"ADODB.Stream\") : s.Open : s.WriteText \"x\"\r\n"
     "s.SaveToFile site & \"/page.txt\", 2 : ShowErr : s.SaveToFile data & \"/link/new.txt\" : ShowErr\r\n"
     "s.LoadFromFile outside & \"/secret.txt\" : ShowErr : s.LoadFromFile site & \"/page.txt\" : ShowErr\r\n"
     "s.Charset = \"us-ascii\" : Show s.ReadText",
     "70|70|70|0|hello|"},
    {"CopyToCopiesFromThePosition",
     "Set a = CreateObject(\"ADODB.Stream\") : a.Charset = \"us-ascii\" : a.Open : a.WriteText \"abcdef\" : a.Position "
     "= 2\r\n"
     "Set b = CreateObject(\"ADODB.Stream\") : b.Charset = \"us-ascii\" : b.Open : a.CopyTo b, 3 : ShowErr\r\n"
     "b.Position = 0 : Show b.ReadText : Show a.Position",
     "0|cde|5|"},
};
INSTANTIATE_TEST_SUITE_P(AdodbStream, FileComponentCases, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte value goes through a binary stream and back unchanged: loaded, read as a byte array, written
// to a second stream and saved.
TEST_F(FileComponents, BinaryRoundTripKeepsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(255 - i));
    data.write(QStringLiteral("all.bin"), all);
    EXPECT_EQ(run(QStringLiteral("Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open\r\n"
                                 "s.LoadFromFile data & \"/all.bin\" : b = s.Read : Show UBound(b) : Show b(0)\r\n"
                                 "Set c = CreateObject(\"ADODB.Stream\") : c.Type = 1 : c.Open : c.Write b\r\n"
                                 "c.Write b : c.SaveToFile data & \"/copy.bin\" : ShowErr : Show c.Size")),
              "255|255|0|512|");
    EXPECT_EQ(data.read(QStringLiteral("copy.bin")), all + all);
}

// A Unicode text file begins with its byte-order mark and holds UTF-16 little-endian; an ASCII one the ANSI
// code page's bytes, lines ended by CR LF.
TEST_F(FileComponents, TextFilesHoldTheirFormatsBytes)
{
    EXPECT_EQ(run(QStringLiteral(
                  "Set t = fso.CreateTextFile(data & \"/u.txt\", True, True) : t.WriteLine \"A\" : t.Close\r\n"
                  "Set t = fso.CreateTextFile(data & \"/a.txt\") : t.WriteLine \"caf\" & ChrW(233) : t.Close\r\n"
                  "ShowErr")),
              "0|");
    EXPECT_EQ(data.read(QStringLiteral("u.txt")),
              QByteArray("\xFF\xFE"
                         "A\0\r\0\n\0",
                         8));
    EXPECT_EQ(data.read(QStringLiteral("a.txt")), QByteArray("caf\xE9\r\n"));
}

// ADODB.Stream writes a Unicode text with its byte-order mark, and UTF-8 with its own.
TEST_F(FileComponents, StreamSavesTheCharsetsByteOrderMark)
{
    EXPECT_EQ(run(QStringLiteral("Set s = CreateObject(\"ADODB.Stream\") : s.Open : s.WriteText \"A\"\r\n"
                                 "s.SaveToFile data & \"/w.txt\" : s.Close : s.Charset = \"utf-8\" : s.Open\r\n"
                                 "s.WriteText ChrW(252) : s.SaveToFile data & \"/8.txt\" : ShowErr")),
              "0|");
    EXPECT_EQ(data.read(QStringLiteral("w.txt")),
              QByteArray("\xFF\xFE"
                         "A\0",
                         4));
    EXPECT_EQ(data.read(QStringLiteral("8.txt")), QByteArray("\xEF\xBB\xBF\xC3\xBC"));
}

// Nothing a page does leaves a file outside the data folder: the refused writes above made none.
TEST_F(FileComponents, RefusedWritesLeaveNoFile)
{
    run(QStringLiteral("fso.CreateTextFile(data & \"/link/new.txt\").Write \"x\"\r\n"
                       "fso.CreateTextFile(data & \"/../escape.txt\").Write \"x\"\r\n"
                       "fso.CreateTextFile(site & \"/new.txt\").Write \"x\""));
    EXPECT_FALSE(QFile::exists(outside.file(QStringLiteral("new.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(data.path()).absoluteFilePath(QStringLiteral("../escape.txt"))));
    EXPECT_FALSE(QFile::exists(site.file(QStringLiteral("new.txt"))));
}

// A data folder set to the Windows directory (the shops' registry and order files) reaches nothing there.
TEST_F(FileComponents, TheWindowsDirectoryIsNeverReached)
{
    windows.write(QStringLiteral("kivadmin.ini"), "[x]\r\n");
    makeHost([&](platform::Settings& settings) { settings.aspDataFolder = windows.path(); });
    page(QStringLiteral("w.asp"),
         u"<% On Error Resume Next : Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
         u"Set t = fso.OpenTextFile(\""
             + windows.path()
             + u"/kivadmin.ini\") : Response.Write Err.Number & \"|\" : Err.Clear\r\n"
               u"fso.CreateTextFile(\"new.txt\") : Response.Write Err.Number %>");
    EXPECT_EQ(bodyOf(get(QStringLiteral("w.asp"))), "70|70");
    EXPECT_FALSE(QFile::exists(windows.file(QStringLiteral("new.txt"))));
}

// A data folder that does not exist yet is made by the first write.
TEST_F(FileComponents, DataFolderIsMadeByTheFirstWrite)
{
    const QString folder = data.file(QStringLiteral("later/pages"));
    makeHost([&](platform::Settings& settings) { settings.aspDataFolder = folder; });
    page(QStringLiteral("w.asp"),
         QStringLiteral("<% CreateObject(\"Scripting.FileSystemObject\").CreateTextFile(\"n.txt\").Write \"1\" %>"));
    const auto response = get(QStringLiteral("w.asp"));
    EXPECT_EQ(response.status, 200) << bodyOf(response);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/n.txt")));
}

// A pipe in the data folder is neither a file nor a folder: opening it would hold the page's worker until some
// other program wrote to it, so the rule keeps pages from it as from a path outside.
TEST_F(FileComponents, PipesAreNeverOpened)
{
    ASSERT_EQ(::mkfifo(data.file(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(run(QStringLiteral("Set t = fso.OpenTextFile(data & \"/pipe\") : ShowErr\r\n"
                                 "Set t = fso.OpenTextFile(data & \"/pipe\", 8) : ShowErr\r\n"
                                 "Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open\r\n"
                                 "s.LoadFromFile data & \"/pipe\" : ShowErr")),
              "70|70|70|");
}

// A copy of a folder puts nothing through a link already standing where one of its inner folders goes.
TEST_F(FileComponents, FolderCopyWritesNothingThroughALinkInItsPlace)
{
    ASSERT_TRUE(QDir().mkpath(data.file(QStringLiteral("dst/sub"))));
    ASSERT_TRUE(QFile::link(outside.path(), data.file(QStringLiteral("dst/sub/link"))));
    EXPECT_EQ(run(QStringLiteral("fso.CreateFolder data & \"/src\" : fso.CreateFolder data & \"/src/sub\"\r\n"
                                 "fso.CreateFolder data & \"/src/sub/link\"\r\n"
                                 "fso.CreateTextFile(data & \"/src/sub/link/x.txt\").Write \"x\" : ShowErr\r\n"
                                 "fso.CopyFolder data & \"/src/sub\", data & \"/dst\" : ShowErr")),
              "0|70|");
    EXPECT_FALSE(QFile::exists(outside.file(QStringLiteral("x.txt"))));
}

struct MemoryCase
{
    const char* name;
    const char* script; // `big` names a file one byte larger than a page may hold in one string
};

std::ostream& operator<<(std::ostream& out, const MemoryCase& c)
{
    return out << c.name;
}

class FileComponentMemory : public FileComponents, public ::testing::WithParamInterface<MemoryCase>
{
};

// A component holds no more of a file than a page may hold in one string: beyond it the page stops with
// "Out of memory" before the bytes are taken, however large the file.
TEST_P(FileComponentMemory, StopsThePageBeforeHoldingMore)
{
    QFile big(data.file(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(vbscript::RunLimits {}.memoryBytes + 1)); // sparse: takes no room on the disk
    big.close();
    const std::string body
        = run(u"big = data & \"/big.bin\"\r\n" + QString::fromUtf8(GetParam().script) + u" : Show \"held\"");
    EXPECT_THAT(body, ::testing::HasSubstr("Out of memory"));
    EXPECT_THAT(body, ::testing::Not(::testing::HasSubstr("held|")));
}

const MemoryCase kMemoryCases[] = {
    {"TextStreamOfAHugeFile", "Set t = fso.OpenTextFile(big)"},
    {"StreamLoadingAHugeFile", "Set s = CreateObject(\"ADODB.Stream\") : s.Type = 1 : s.Open : s.LoadFromFile big"},
    {"StreamWrittenBeyondTheLimit",
     "Set s = CreateObject(\"ADODB.Stream\") : s.Open : x = Space(8388608)\r\n"
     "For i = 1 To 5 : s.WriteText x : Next"},
};
INSTANTIATE_TEST_SUITE_P(Limits, FileComponentMemory, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
