#include "filelist.h"

#include "platform/drives.h"

#include <QDir>

namespace kiv::ui {

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
{
    setFolder(QDir::currentPath());
}

void FileList::setFolder(const QString& folder)
{
    m_folder = folder;
    refresh();
}

void FileList::refresh()
{
    clear();
    addItems(platform::fileNames(m_folder));
}

QString FileList::selectedName() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace kiv::ui
