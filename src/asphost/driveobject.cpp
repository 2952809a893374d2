/*
 * Answers a page's questions about mounted volumes from QStorageInfo and
 * platform::mountedDrives(). A Drive is made from any path by driveValue, or from a drive's name
 * or root by DrivesCollection through driveRootOf. It keeps just the volume's root and looks the
 * volume up afresh at each property read, so sizes and readiness are current. The file context
 * travels along because RootFolder must pass the folder rule before a Folder is handed out.
 */
#include "driveobject.h"

#include "fileitem.h"
#include "platform/drives.h"

#include <QDir>
#include <QStorageInfo>

namespace kiv::asp {

namespace {

// The scripting run-time's DriveType numbers.
int driveType(const QStorageInfo& storage)
{
    const QByteArray type = storage.fileSystemType().toLower();
    if (type.startsWith("nfs") || type == "cifs" || type == "smb3" || type == "smbfs" || type.startsWith("fuse.sshfs"))
        return 3; // Remote
    if (type == "iso9660" || type == "udf")
        return 4; // CDRom
    if (type == "tmpfs" || type == "ramfs")
        return 5; // RamDisk
    // A type that none of the tests know, such as "ext4", or an empty one counts as fixed.
    return 2; // Fixed
}

} // namespace

// Matches a volume's root exactly rather than finding the volume a path lies on: with one mounted
// at "/media/usb", "/media/usb/" finds it but "/media/usb/photos" gives an empty string.
// driveValue takes the deeper paths.
QString driveRootOf(const QString& name)
{
    QString path = QString(name).replace(u'\\', u'/');
    if (path.size() == 2 && path.at(1) == u':')
        path += u'/';
    path = QDir::cleanPath(path);
    for (const platform::Drive& drive : platform::mountedDrives()) {
        if (QDir::cleanPath(drive.root).compare(path, Qt::CaseInsensitive) == 0)
            return drive.root;
    }
    return {};
}

Result<Value> driveValue(const FileContext& context, const QString& path)
{
    // The path is made absolute but not resolved through the rule, so asking for a Drive needs no
    // right to the path.
    const QString root = platform::driveRootOf(context.rule->absolute(path), platform::mountedDrives());
    if (root.isEmpty())
        return vbscript::raise(vbscript::errors::DeviceUnavailable);
    return objectValue<DriveObject>(context, root);
}

DriveObject::DriveObject(FileContext context, QString root)
    : m_context(std::move(context))
    , m_root(std::move(root))
{
}

Result<Value> DriveObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (!args.empty())
        return wrongArguments();
    const QStorageInfo storage(m_root);
    const QString root = QDir::cleanPath(m_root);
    // A root such as "C:/" is three characters long and is given as "C:", without its separator;
    // "/" stays whole.
    if (name.isEmpty() || isMember(name, u"Path"))
        return Value(root.size() == 3 && root.at(1) == u':' ? root.left(2) : pagePath(root));
    if (isMember(name, u"DriveLetter"))
        return Value(root.size() >= 2 && root.at(1) == u':' ? root.left(1).toUpper() : QString());
    if (isMember(name, u"AvailableSpace"))
        return Value(static_cast<double>(storage.bytesAvailable()));
    if (isMember(name, u"FreeSpace"))
        return Value(static_cast<double>(storage.bytesFree()));
    if (isMember(name, u"TotalSize"))
        return Value(static_cast<double>(storage.bytesTotal()));
    if (isMember(name, u"DriveType"))
        return Value(driveType(storage));
    if (isMember(name, u"FileSystem"))
        return Value(QString::fromLatin1(storage.fileSystemType()).toUpper());
    if (isMember(name, u"IsReady"))
        return Value(storage.isValid() && storage.isReady());
    if (isMember(name, u"VolumeName"))
        return Value(storage.name());
    if (isMember(name, u"ShareName"))
        return Value(driveType(storage) == 3 ? QString::fromLocal8Bit(storage.device()) : QString());
    // Made from the device's name, not read from the volume; the mask keeps the low 31 bits, so
    // the int is never negative.
    if (isMember(name, u"SerialNumber"))
        return Value(static_cast<int>(qHash(storage.device()) & 0x7FFFFFFF));
    // A root outside the site and data folders ends in "Permission denied" here, though the other
    // members still answer.
    if (isMember(name, u"RootFolder")) {
        auto readable = m_context.rule->resolve(m_root, FolderRule::Access::Read);
        if (!readable)
            return vbscript::propagate(readable);
        return folderValue(m_context, *readable);
    }
    return unsupported();
}

DrivesCollection::DrivesCollection(FileContext context)
    : m_context(std::move(context))
{
}

Result<Value> DrivesCollection::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"Count") && args.empty())
        return Value(static_cast<int>(platform::mountedDrives().size()));
    if ((name.isEmpty() || isMember(name, u"Item")) && args.size() == 1) {
        // From here on name is the argument's text and hides the member's name.
        auto name = textOf(args[0]);
        if (!name)
            return vbscript::propagate(name);
        const QString root = driveRootOf(*name);
        if (root.isEmpty())
            return vbscript::raise(vbscript::errors::DeviceUnavailable);
        return objectValue<DriveObject>(m_context, root);
    }
    return unsupported();
}

Result<std::vector<Value>> DrivesCollection::enumerate()
{
    std::vector<Value> drives;
    for (const platform::Drive& drive : platform::mountedDrives())
        drives.push_back(objectValue<DriveObject>(m_context, drive.root));
    return drives;
}

} // namespace kiv::asp
