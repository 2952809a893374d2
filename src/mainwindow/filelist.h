#pragma once

#include <QListWidget>

namespace kiv::ui {

class FolderWatch;

// A file list: the names of the files in one folder (all names), read synchronously, and read again
// when the folder's entries change on disk.
class FileList final : public QListWidget
{
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    // Reads the folder again, keeping the selected name where the file still exists.
    void refresh();
    // The selected file name, or the empty text when none is selected.
    QString selectedName() const;

Q_SIGNALS:
    // The folder's files could not be read: why, in a sentence.
    void unlistable(const QString& sentence);

private:
    QString m_folder;
    FolderWatch* m_watch;
};

} // namespace kiv::ui
