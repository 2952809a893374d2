#include "foldermirror.h"

#include "controlfactory.h"
#include "drivelist.h"
#include "filelist.h"
#include "folderlist.h"

namespace kiv::ui {

namespace {

// For each list that changed (0 to 3 for Drive1 … Drive4), the other lists in the order they are
// assigned. Drive4's handler assigns Drive2, Drive3, then Drive1.
constexpr int kOthers[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
constexpr int kDrive4Others[3] = {1, 2, 0};
constexpr int kFileListFolder = 2; // Dir3 sets the folder of File1

} // namespace

FolderMirror::FolderMirror(QWidget* window)
    : QObject(window)
    , m_drives {control<DriveList>(window, "Drive1"), control<DriveList>(window, "Drive2"),
                control<DriveList>(window, "Drive3"), control<DriveList>(window, "Drive4")}
    , m_folders {control<FolderList>(window, "Dir1"), control<FolderList>(window, "Dir2"),
                 control<FolderList>(window, "Dir3"), control<FolderList>(window, "Dir4")}
    , m_files(control<FileList>(window, "File1"))
{
    for (int i = 0; i < 4; ++i) {
        connect(m_folders[i], &FolderList::changed, this, [this, i] { folderChanged(i); });
        connect(m_drives[i], &DriveList::changed, this, [this, i] { driveChanged(i); });
    }
    m_files->setFolder(m_folders[kFileListFolder]->path());
}

void FolderMirror::folderChanged(int which)
{
    const QString path = m_folders[which]->path();
    if (which == kFileListFolder)
        m_files->setFolder(path);
    // The value was just shown by the list that changed; a list that cannot open it keeps its folder.
    for (const int other : kOthers[which])
        m_folders[other]->setPath(path);
}

void FolderMirror::driveChanged(int which)
{
    const QString drive = m_drives[which]->drive();
    // Every assignment that fails (a drive whose medium is missing) is passed over silently.
    m_folders[which]->openDrive(drive);
    const int* others = which == 3 ? kDrive4Others : kOthers[which];
    for (int k = 0; k < 3; ++k)
        m_drives[others[k]]->setDrive(drive);
    for (const int other : kOthers[which])
        m_folders[other]->openDrive(drive);
}

} // namespace kiv::ui
