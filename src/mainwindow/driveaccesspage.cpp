#include "driveaccesspage.h"

#include "controlfactory.h"
#include "desktop/shell.h"
#include "exportdialog.h"
#include "filelist.h"
#include "folderlist.h"
#include "importdialog.h"
#include "transfer/fileactions.h"
#include "transfer/trash.h"

#include <QPushButton>

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {"Drive3", K::DriveList, nullptr, nullptr, 360, 120, 2535, 315},
    {"Dir3", K::FolderList, nullptr, nullptr, 120, 480, 3135, 5715},
    {"File1", K::FileList, nullptr, nullptr, 3360, 1200, 3495, 4965},
    {"Command20", K::Button, QT_TRANSLATE_NOOP("Controls", "IMPORT DATAFILES"),
     QT_TRANSLATE_NOOP("Controls", "Data file copying wizard"), 3960, 120, 2415, 315},
    {"Command22", K::Button, QT_TRANSLATE_NOOP("Controls", "EXPORT DATAFILES"),
     QT_TRANSLATE_NOOP("Controls", "Use to export data files to a server"), 3960, 480, 2415, 315},
    {"Command8", K::Button, QT_TRANSLATE_NOOP("Controls", "OPEN"), QT_TRANSLATE_NOOP("Controls", "Opens with notepad"),
     4200, 840, 855, 255},
    {"Command9", K::Button, QT_TRANSLATE_NOOP("Controls", "DELETE"), QT_TRANSLATE_NOOP("Controls", "delete the file"),
     5280, 840, 975, 255},
};

// A press while the dialog is open brings it to the front; after it was closed, a new one is made,
// which loads afresh.
template<typename Dialog> void showOnce(QPointer<Dialog>& dialog, QWidget* owner, WindowContext& context)
{
    if (!dialog || !dialog->isVisible()) {
        dialog = new Dialog(owner, context);
        dialog->show();
    }
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

DriveAccessPage::DriveAccessPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
    connect(control<QPushButton>(frame, "Command8"), &QPushButton::clicked, this, &DriveAccessPage::openFile);
    connect(control<FileList>(frame, "File1"), &QListWidget::itemDoubleClicked, this, &DriveAccessPage::openFile);
    connect(control<QPushButton>(frame, "Command9"), &QPushButton::clicked, this, &DriveAccessPage::deleteFile);
    connect(control<QPushButton>(frame, "Command20"), &QPushButton::clicked, this, &DriveAccessPage::showImport);
    connect(control<QPushButton>(frame, "Command22"), &QPushButton::clicked, this, &DriveAccessPage::showExport);
    const auto tellUnlistable = [this](const QString& sentence) { m_context.tell(sentence); };
    connect(control<FolderList>(frame, "Dir3"), &FolderList::unlistable, this, tellUnlistable);
    connect(control<FileList>(frame, "File1"), &FileList::unlistable, this, tellUnlistable);
}

void DriveAccessPage::openFile()
{
    const auto* files = control<FileList>(m_frame, "File1");
    const platform::Settings& settings = m_context.services.settings();
    // With no editor set, the desktop's own choice opens the file (its text editor, not a browser).
    const transfer::StartEditor start = settings.editor.isEmpty()
        ? transfer::StartEditor([](const QString&, const QString& path) { return desktop::startDefaultEditor(path); })
        : transfer::StartEditor(desktop::startEditor);
    tell(transfer::openInEditor(files->folder(), files->selectedName(), settings, start));
}

void DriveAccessPage::deleteFile()
{
    auto* files = control<FileList>(m_frame, "File1");
    const QString name = files->selectedName();
    if (!name.isEmpty() && m_context.services.settings().confirmDeletes) {
        const QString question = transfer::hasDesktopTrash() ? tr("Move “%1” to the trash?").arg(name)
                                                             : tr("Delete “%1” for good?").arg(name);
        if (!m_context.dialogs.confirm(m_frame, question))
            return;
    }
    const transfer::Report report
        = transfer::deleteOneFile(control<FolderList>(m_frame, "Dir3")->path(), files->selectedName());
    files->refresh();
    tell(report);
}

void DriveAccessPage::showImport()
{
    showOnce(m_import, m_frame->window(), m_context);
}

void DriveAccessPage::showExport()
{
    showOnce(m_export, m_frame->window(), m_context);
}

void DriveAccessPage::tell(const transfer::Report& report)
{
    m_context.tell(report.summary());
    if (!report.notices.isEmpty())
        m_context.dialogs.message(m_frame, report.noticeText());
}

} // namespace kiv::ui
