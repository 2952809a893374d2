#pragma once

#include "result.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kiv::platform {

// A drive as a drive list shows it: its root, followed by " [label]" when the volume has a label.
struct Drive
{
    QString root;
    QString label;

    QString text() const;
};

// The mounted volumes that are valid and ready, in the order the system gives them.
QList<Drive> mountedDrives();

// The root of the drive that holds path (the longest mounted root that is a prefix of it).
QString driveRootOf(const QString& path, const QList<Drive>& drives);

// The root of the drive that a drive list's text names ("/media/x [USB]" gives "/media/x").
QString rootOfDriveText(const QString& text);

// The "current folder" of each drive: the folder last opened on it in this run, else its root.
class DriveFolders final
{
public:
    void remember(const QString& root, const QString& folder);
    QString currentFolder(const QString& root) const;

private:
    QHash<QString, QString> m_folders;
};

// Synchronous listings, sorted by name without case: the subfolders and the files of a folder (less
// the copies a writer makes on its way to replacing a file). A missing folder lists nothing; one that
// is there and cannot be listed is an error of kind Unreadable with the system's sentence.
Result<QStringList> subfolderNames(const QString& folder);
Result<QStringList> fileNames(const QString& folder);

} // namespace kiv::platform
