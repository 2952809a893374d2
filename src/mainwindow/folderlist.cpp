#include "folderlist.h"

#include "folderwatch.h"
#include "platform/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStyledItemDelegate>

namespace kiv::ui {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;

// Indents each folder by its depth when painting, so that its text is its name alone and typing the
// first letters of a name finds it.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(indent(option, index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(option, index), 0);
    }

private:
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        return index.data(kDepthRole).toInt() * 2 * option.fontMetrics.horizontalAdvance(u' ');
    }
};

} // namespace

FolderList::FolderList(QWidget* parent)
    : QListWidget(parent)
    , m_watch(new FolderWatch(this))
{
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::activate);
    connect(m_watch, &FolderWatch::changed, this, &FolderList::refresh);
    m_path = QDir::currentPath();
    fill();
}

void FolderList::setDriveFolders(platform::DriveFolders* folders)
{
    m_driveFolders = folders;
}

bool FolderList::setPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isExecutable())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    if (clean == m_path)
        return true;
    m_path = clean;
    if (m_driveFolders)
        m_driveFolders->remember(platform::driveRootOf(clean, platform::mountedDrives()), clean);
    fill();
    Q_EMIT changed();
    return true;
}

bool FolderList::openDrive(const QString& driveText)
{
    const QString root = platform::rootOfDriveText(driveText);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return false;
    const QString folder = m_driveFolders ? m_driveFolders->currentFolder(root) : root;
    return setPath(QFileInfo(folder).isDir() ? folder : root);
}

void FolderList::refresh()
{
    const QString selected = currentItem() ? currentItem()->data(kPathRole).toString() : QString();
    fill();
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kPathRole).toString() == selected)
            return setCurrentRow(row);
    }
}

void FolderList::fill()
{
    m_watch->watch(m_path);
    clear();
    // The chain of folders from the root down to the open one, then its subfolders, indented.
    QStringList chain;
    for (QDir dir(m_path);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : std::as_const(chain)) {
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(name, this);
        item->setData(kPathRole, folder);
        item->setData(kDepthRole, depth);
        ++depth;
    }
    const auto names = platform::subfolderNames(m_path);
    if (!names)
        Q_EMIT unlistable(names.error().message);
    for (const QString& name : names.value_or(QStringList())) {
        auto* item = new QListWidgetItem(name, this);
        item->setData(kPathRole, QDir(m_path).filePath(name));
        item->setData(kDepthRole, depth);
    }
    setCurrentRow(int(chain.size()) - 1);
}

void FolderList::activate(QListWidgetItem* item)
{
    setPath(item->data(kPathRole).toString());
}

} // namespace kiv::ui
