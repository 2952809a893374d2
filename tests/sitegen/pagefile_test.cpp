#include "expectedpages.h"
#include "platform/codepage.h"
#include "platform/services.h"
#include "sitegen/pagefile.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

class PageFile : public ::testing::Test
{
protected:
    TempFolder folder;
    platform::CodePage codePage;
    platform::ObjectFactory objects; // no store component: a page that lists items fails

    Status write(const QString& name, const sitegen::PageTemplate& page,
                 sitegen::WriteMode mode = sitegen::WriteMode::Replace)
    {
        sitegen::Placeholders values;
        values.set(sitegen::Placeholder::Market, QStringLiteral("Toys"));
        return sitegen::writePageFile(folder.file(name), mode, page, values, {codePage, objects});
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::System); }
};

} // namespace

TEST_F(PageFile, NewPage_GetsThePermissionsOfAnyNewFile)
{
    ASSERT_TRUE(write(QStringLiteral("index.asp"), sitegen::templates::indexAsp).has_value());
    QFile plain(folder.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("index.asp"))), plain.permissions());
    EXPECT_EQ(files(), (QStringList {"index.asp", "plain"}));
}

TEST_F(PageFile, ExistingPage_IsReplacedAndKeepsItsPermissions)
{
    const QString path = folder.write(QStringLiteral("index.asp"), "old\r\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    ASSERT_TRUE(write(QStringLiteral("index.asp"), sitegen::templates::indexAsp).has_value());
    EXPECT_EQ(folder.read(QStringLiteral("index.asp")),
              expectedStorefrontFile(QStringLiteral("index.asp"), {.market = QStringLiteral("Toys")}));
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
}

TEST_F(PageFile, Extend_PutsThePageAfterWhatTheFileHolds)
{
    folder.write(QStringLiteral("index.asp"), "first\r\n");
    ASSERT_TRUE(write(QStringLiteral("index.asp"), sitegen::templates::indexAsp, sitegen::WriteMode::Extend));
    EXPECT_EQ(folder.read(QStringLiteral("index.asp")),
              "first\r\n" + expectedStorefrontFile(QStringLiteral("index.asp"), {.market = QStringLiteral("Toys")}));
}

TEST_F(PageFile, LinkedPage_WritesTheFileTheLinkNamesAndKeepsTheLink)
{
    folder.write(QStringLiteral("real.asp"), "old\r\n");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("real.asp")), folder.file(QStringLiteral("index.asp"))));
    ASSERT_TRUE(write(QStringLiteral("index.asp"), sitegen::templates::indexAsp).has_value());
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("index.asp"))).isSymLink());
    EXPECT_EQ(folder.read(QStringLiteral("real.asp")),
              expectedStorefrontFile(QStringLiteral("index.asp"), {.market = QStringLiteral("Toys")}));
}

TEST_F(PageFile, ReadOnlyPage_IsLeftAsItWas)
{
    const QString path = folder.write(QStringLiteral("index.asp"), "kept\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "running with rights that write any file";
    const Status status = write(QStringLiteral("index.asp"), sitegen::templates::indexAsp);
    ASSERT_FALSE(status.has_value());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("read-only")));
    EXPECT_EQ(folder.read(QStringLiteral("index.asp")), QByteArray("kept\r\n"));
}

TEST_F(PageFile, FailedPage_LeavesTheFileAndNoTemporaryFile)
{
    folder.write(QStringLiteral("addtobask.asp"), "old\r\n");
    const Status status = write(QStringLiteral("addtobask.asp"), sitegen::templates::addItems);
    ASSERT_FALSE(status.has_value());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("not installed")));
    EXPECT_EQ(folder.read(QStringLiteral("addtobask.asp")), QByteArray("old\r\n"));
    EXPECT_EQ(files(), QStringList {"addtobask.asp"});
}

TEST_F(PageFile, FolderAsFileName_FailsAndTouchesNothing)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const Status status = write(QStringLiteral("sub"), sitegen::templates::indexAsp);
    ASSERT_FALSE(status.has_value());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("folder")));
    EXPECT_TRUE(files().isEmpty());
}
