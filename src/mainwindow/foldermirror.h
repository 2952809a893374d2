#pragma once

#include <QObject>

class QWidget;

namespace kiv::ui {

class DriveList;
class FileList;
class FolderList;

// Keeps the four drive lists and the four folder lists of the window showing the same drive and
// folder. Each change handler assigns the new value to the other lists in a fixed order; an
// assignment that changes a list raises that list's handler at once, nested, and an assignment of
// the value a list shows already raises nothing, so the cascade ends when all lists agree.
class FolderMirror final : public QObject
{
    Q_OBJECT

public:
    explicit FolderMirror(QWidget* window);

private:
    void folderChanged(int which);
    void driveChanged(int which);

    DriveList* m_drives[4];
    FolderList* m_folders[4];
    FileList* m_files;
};

} // namespace kiv::ui
