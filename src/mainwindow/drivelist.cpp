#include "drivelist.h"

#include <QDir>

namespace kiv::ui {

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::chosen);
    setAvailableDrives(platform::mountedDrives());
}

void DriveList::setAvailableDrives(const QList<platform::Drive>& drives)
{
    const QSignalBlocker quiet(this);
    m_drives = drives;
    clear();
    for (const platform::Drive& drive : drives)
        addItem(drive.text());
    // The drive of the current folder, as a drive list shows when the window opens.
    const QString root = platform::driveRootOf(QDir::currentPath(), drives);
    for (int i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i].root == root)
            setCurrentIndex(i);
    }
    m_drive = currentText();
}

bool DriveList::setDrive(const QString& text)
{
    const int index = findText(text, Qt::MatchExactly);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void DriveList::chosen(int index)
{
    const QString text = index < 0 ? QString() : itemText(index);
    if (text == m_drive)
        return;
    m_drive = text;
    Q_EMIT changed();
}

} // namespace kiv::ui
