#pragma once

#include <QListWidget>

namespace kiv::ui {

// A file list: the names of the files in one folder (all names), read synchronously.
class FileList final : public QListWidget
{
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    void refresh();
    // The selected file name, or the empty text when none is selected.
    QString selectedName() const;

private:
    QString m_folder;
};

} // namespace kiv::ui
