#include "recordingeditor.h"
#include "tempfolder.h"
#include "transfer/fileactions.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kiv;

TEST(DeleteOneFile, RemovesExactlyThatFile)
{
    TempFolder folder;
    folder.write(QStringLiteral("a b.txt"), "x");
    folder.write(QStringLiteral("a b.txt.bak"), "x");

    const auto report = transfer::deleteOneFile(folder.path(), QStringLiteral("a b.txt"));

    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("a b.txt"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("a b.txt.bak"))));
    EXPECT_TRUE(report.notices.isEmpty());
    ASSERT_EQ(report.steps.size(), 1);
    EXPECT_EQ(report.steps[0].kind, transfer::StepKind::Deleted);
}

TEST(DeleteOneFile, NoSelectionOrFolder_DeletesNothingAndSaysSo)
{
    TempFolder folder;
    folder.write(QStringLiteral("sub/inner"), "x");
    for (const QString& name : {QString(), QStringLiteral("sub"), QStringLiteral("missing")}) {
        const auto report = transfer::deleteOneFile(folder.path(), name);
        EXPECT_EQ(report.notices.size(), 1) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("sub/inner"))));
}

TEST(OpenInEditor, PathWithSpacesArrivesAsOneArgument)
{
    TempFolder folder;
    folder.write(QStringLiteral("my orders.txt"), "x");
    RecordingEditor editor;
    platform::Settings settings;
    settings.editor = editor.program();

    const auto report = transfer::openInEditor(folder.path(), QStringLiteral("my orders.txt"), settings);

    EXPECT_TRUE(report.notices.isEmpty());
    EXPECT_EQ(editor.arguments(), QStringList {folder.file(QStringLiteral("my orders.txt"))});
}

TEST(OpenInEditor, NoSelection_StartsNothingAndSaysSo)
{
    RecordingEditor editor;
    platform::Settings settings;
    settings.editor = editor.program();

    const auto report = transfer::openInEditor(QStringLiteral("/tmp"), QString(), settings);

    EXPECT_EQ(report.notices.size(), 1);
    EXPECT_EQ(editor.arguments(300), std::nullopt);
}

TEST(OpenInEditor, MissingEditorProgram_SaysSo)
{
    TempFolder folder;
    platform::Settings settings;
    settings.editor = folder.file(QStringLiteral("no such editor"));

    const auto report = transfer::openInEditor(folder.path(), QStringLiteral("x"), settings);

    ASSERT_EQ(report.notices.size(), 1);
    EXPECT_TRUE(report.notices[0].contains(settings.editor));
}
