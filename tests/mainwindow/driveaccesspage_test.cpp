#include "mainwindow/filelist.h"
#include "mainwindow/folderlist.h"
#include "mainwindow/twips.h"
#include "platform/paths.h"
#include "recordingeditor.h"
#include "windowfixture.h"

#include <QFileInfo>
#include <QPushButton>

using namespace kiv;

namespace {

class DriveAccess : public WindowFixture
{
protected:
    TempFolder files;

    void openOnFiles()
    {
        files.write(QStringLiteral("my orders.txt"), "orders");
        files.write(QStringLiteral("other.txt"), "other");
        open();
        ASSERT_TRUE(find<ui::FolderList>("Dir3")->setPath(files.path()));
    }

    ui::FileList* fileList() const { return find<ui::FileList>("File1"); }

    QPoint placeOf(const QString& name) const
    {
        const auto found = fileList()->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        fileList()->scrollToItem(found.value(0));
        return fileList()->visualItemRect(found.value(0)).center();
    }

    void select(const QString& name) { QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, placeOf(name)); }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < fileList()->count(); ++i)
            names << fileList()->item(i)->text();
        return names;
    }

    QString pathOf(const QString& name) const { return platform::joinPath(find<ui::FolderList>("Dir3")->path(), name); }
};

struct ButtonRow
{
    const char* name;
    const char* caption;
    const char* toolTip;
    int left, top, width, height;
};

const ButtonRow kButtons[] = {
    {"Command20", "IMPORT DATAFILES", "Data file copying wizard", 3960, 120, 2415, 315},
    {"Command22", "EXPORT DATAFILES", "Use to export data files to a server", 3960, 480, 2415, 315},
    {"Command8", "OPEN", "Opens with notepad", 4200, 840, 855, 255},
    {"Command9", "DELETE", "delete the file", 5280, 840, 975, 255},
};

} // namespace

TEST_F(DriveAccess, ButtonsCarryTheirCaptionsToolTipsAndPlaces)
{
    open();
    const QWidget* page = find<QWidget>("Frame1(5)");
    for (const ButtonRow& row : kButtons) {
        const auto* button = find<QPushButton>(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), page) << row.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(row.caption)) << row.name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(row.toolTip)) << row.name;
        EXPECT_EQ(button->geometry(), ui::twipsRect(page, row.left, row.top, row.width, row.height)) << row.name;
    }
}

TEST_F(DriveAccess, Delete_RemovesTheFileAtOnceAndFile1NoLongerListsIt)
{
    openOnFiles();
    select(QStringLiteral("my orders.txt"));
    click("Command9");

    EXPECT_FALSE(QFileInfo::exists(files.file(QStringLiteral("my orders.txt"))));
    EXPECT_EQ(listed(), QStringList {"other.txt"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.prompts.isEmpty());
}

TEST_F(DriveAccess, Delete_NothingSelected_SaysSoAndTheWindowStaysUsable)
{
    openOnFiles();
    click("Command9");

    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(listed(), (QStringList {"my orders.txt", "other.txt"}));
    select(QStringLiteral("other.txt"));
    click("Command9");
    EXPECT_EQ(listed(), QStringList {"my orders.txt"});
    EXPECT_EQ(dialogs.messages.size(), 1);
}

namespace {

class OpenFile : public DriveAccess, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// A path with a space reaches the editor as one argument, whether by "OPEN" or by a double click.
TEST_P(OpenFile, StartsTheEditorSettingsProgramWithThePathAsOneArgument)
{
    RecordingEditor editor;
    settings.editor = editor.program();
    openOnFiles();
    if (GetParam()) {
        select(QStringLiteral("my orders.txt"));
        click("Command8");
    } else {
        const QPoint at = placeOf(QStringLiteral("my orders.txt"));
        QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(fileList()->viewport(), Qt::LeftButton, {}, at);
    }

    EXPECT_EQ(editor.arguments(), QStringList {pathOf(QStringLiteral("my orders.txt"))});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(DriveAccess, OpenFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OpenButton" : "DoubleClick"; });

TEST_F(DriveAccess, Open_EditorThatCannotStart_SaysSoAndTheWindowStaysUsable)
{
    settings.editor = files.file(QStringLiteral("no such editor"));
    openOnFiles();
    select(QStringLiteral("other.txt"));
    click("Command8");

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(settings.editor));
    click("Command9");
    EXPECT_EQ(listed(), QStringList {"my orders.txt"});
}

TEST_F(DriveAccess, Open_NothingSelected_SaysSoAndStartsNothing)
{
    RecordingEditor editor;
    settings.editor = editor.program();
    openOnFiles();
    click("Command8");

    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(editor.arguments(300), std::nullopt);
}
