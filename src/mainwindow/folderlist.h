#pragma once

#include <QListWidget>

namespace kiv::platform {
class DriveFolders;
}

namespace kiv::ui {

// A folder list: the open folder with the folders above it and the subfolders in it; a double click
// opens a folder. Its value is the path of the open folder. changed() is raised by every change of
// the value and never for an assignment of the path it shows already, nor by refresh().
class FolderWatch;

class FolderList final : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // False, keeping the folder, when path is no folder that can be opened.
    bool setPath(const QString& path);
    // Opens the current folder of the drive that a drive list's text names.
    bool openDrive(const QString& driveText);

    // Reads the subfolders again, keeping the selected entry where it still exists; the value stays.
    void refresh();

    // Where the folder last opened on each drive is remembered; none by default.
    void setDriveFolders(platform::DriveFolders* folders);

Q_SIGNALS:
    void changed();
    // The open folder's subfolders could not be read: why, in a sentence.
    void unlistable(const QString& sentence);

private:
    void fill();
    void activate(QListWidgetItem* item);

    QString m_path;
    platform::DriveFolders* m_driveFolders = nullptr;
    FolderWatch* m_watch;
};

} // namespace kiv::ui
