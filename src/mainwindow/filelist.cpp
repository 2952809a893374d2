#include "filelist.h"

#include "folderwatch.h"
#include "platform/drives.h"

#include <QDir>

namespace kiv::ui {

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
    , m_watch(new FolderWatch(this))
{
    connect(m_watch, &FolderWatch::changed, this, &FileList::refresh);
    setFolder(QDir::currentPath());
}

void FileList::setFolder(const QString& folder)
{
    m_folder = folder;
    m_watch->watch(folder);
    refresh();
}

void FileList::refresh()
{
    const QString selected = selectedName();
    clear();
    const auto names = platform::fileNames(m_folder);
    if (!names)
        Q_EMIT unlistable(names.error().message);
    addItems(names.value_or(QStringList()));
    if (selected.isEmpty())
        return;
    if (const QList<QListWidgetItem*> found = findItems(selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
        !found.isEmpty())
        setCurrentItem(found.first());
}

QString FileList::selectedName() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace kiv::ui
