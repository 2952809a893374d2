/*
 * Serves the members that files and folders have in common. invoke deals with assignments first,
 * then reads properties from a fresh QFileInfo, then runs Delete, Copy and Move, and leaves other
 * names to ownMember. isFolder() decides whether the file or the folder functions of fileactions
 * do the work. m_path is the item's identity: it has to follow a rename or a move, or later calls
 * would look in the old place.
 */
#include "fileitem.h"

#include "driveobject.h"
#include "fileactions.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::asp {

// A page can hand the result back as a path, since FolderRule::absolute accepts either separator.
QString pagePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// 2147483647 bytes is still an int; one byte more no longer fits in 32 bits and becomes a double.
Value sizeValue(qint64 bytes)
{
    if (bytes <= std::numeric_limits<qint32>::max())
        return Value(static_cast<int>(bytes));
    return Value(static_cast<double>(bytes));
}

FileItem::FileItem(FileContext context, QString path)
    : m_context(std::move(context))
    , m_path(std::move(path))
{
}

Result<Value> FileItem::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    const QFileInfo info(m_path);
    if (isAssigning(kind)) {
        if (isMember(name, u"Name") && args.empty()) {
            // assigned is read without a test, so an assigning call has to bring a value.
            auto newName = textOf(*assigned);
            if (!newName)
                return vbscript::propagate(newName);
            auto renamed = fileactions::rename(m_context, m_path, *newName);
            if (!renamed)
                return vbscript::propagate(renamed);
            m_path = *renamed;
            return Value();
        }
        if (isMember(name, u"Attributes") && args.empty()) {
            auto bits = longOf(*assigned);
            if (!bits)
                return vbscript::propagate(bits);
            auto writable = m_context.rule->resolve(m_path, FolderRule::Access::Write);
            if (!writable)
                return vbscript::propagate(writable);
            // Of the bits a page may set, only ReadOnly means something to this system's files.
            QFile::Permissions permissions = QFile(m_path).permissions();
            // On Unix, Qt turns either flag into the owner's write bit, so both are cleared
            // together; one left over would keep the file writable. Mode 644 becomes 444 with
            // ReadOnly, and 444 becomes 644 without it; the bits of group and others stay as they
            // were.
            const auto write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
            permissions = (*bits & ReadOnly) ? permissions & ~write : permissions | write;
            QFile(m_path).setPermissions(permissions);
            return Value();
        }
        return unsupported();
    }
    // A property called with arguments passes none of the tests below and ends in ownMember.
    const auto noArguments = [&]() { return args.empty(); };
    if ((name.isEmpty() || isMember(name, u"Path")) && noArguments())
        return Value(pagePath(m_path));
    if ((isMember(name, u"Name") || isMember(name, u"ShortName")) && noArguments())
        return Value(info.fileName());
    if (isMember(name, u"ShortPath") && noArguments())
        return Value(pagePath(m_path));
    if (isMember(name, u"Attributes") && noArguments()) {
        int bits = isFolder() ? Directory : Archive;
        // The owner's write permission, as a file's own mark rather than what this process may do.
        if (!(info.permissions() & QFileDevice::WriteOwner))
            bits |= ReadOnly;
        // A leading dot is what hides a file on Unix.
        if (info.fileName().startsWith(u'.'))
            bits |= Hidden;
        if (info.isSymLink())
            bits |= Alias;
        return Value(bits);
    }
    if ((isMember(name, u"DateCreated") || isMember(name, u"DateLastAccessed") || isMember(name, u"DateLastModified"))
        && noArguments()) {
        const QFileDevice::FileTime which = isMember(name, u"DateCreated") ? QFileDevice::FileBirthTime
            : isMember(name, u"DateLastAccessed")                          ? QFileDevice::FileAccessTime
                                                                           : QFileDevice::FileModificationTime;
        QDateTime when = info.fileTime(which);
        // Not every file system records the time of creation; the last change then stands in for
        // it.
        if (!when.isValid())
            when = info.lastModified();
        return Value::dateTime(when.toLocalTime());
    }
    if (isMember(name, u"ParentFolder") && noArguments()) {
        const QString parent = info.absolutePath();
        // A root is its own parent, so it answers Nothing.
        if (parent == m_path)
            return Value::nothing();
        // The parent must be readable in its own right; one outside the site and data folders is
        // "Permission denied".
        auto readable = m_context.rule->resolve(parent, FolderRule::Access::Read);
        if (!readable)
            return vbscript::propagate(readable);
        return folderValue(m_context, *readable);
    }
    if (isMember(name, u"Drive") && noArguments())
        return driveValue(m_context, m_path);
    if (isMember(name, u"Delete")) {
        if (args.size() > 1)
            return wrongArguments();
        auto force = optionalBool(args, 0, false);
        if (!force)
            return vbscript::propagate(force);
        auto deleted = isFolder() ? fileactions::deleteFolders(m_context, m_path, *force)
                                  : fileactions::deleteFiles(m_context, m_path, *force);
        if (!deleted)
            return vbscript::propagate(deleted);
        // m_path is left as it is, so the item now names something that is gone.
        return Value();
    }
    if (isMember(name, u"Copy") || isMember(name, u"Move")) {
        // Copy takes a destination and an optional overwrite, Move the destination alone.
        if (args.empty() || args.size() > 2 || (isMember(name, u"Move") && args.size() != 1))
            return wrongArguments();
        auto destination = textOf(args[0]);
        if (!destination)
            return vbscript::propagate(destination);
        auto overwrite = optionalBool(args, 1, true);
        if (!overwrite)
            return vbscript::propagate(overwrite);
        vbscript::Status done;
        if (isMember(name, u"Copy"))
            done = isFolder() ? fileactions::copyFolders(m_context, m_path, *destination, *overwrite)
                              : fileactions::copyFiles(m_context, m_path, *destination, *overwrite);
        else
            done = isFolder() ? fileactions::moveFolders(m_context, m_path, *destination)
                              : fileactions::moveFiles(m_context, m_path, *destination);
        if (!done)
            return vbscript::propagate(done);
        // For a file moved into a folder, the resolved destination is that folder, so the old name
        // is added: "/data/a.txt" moved to "out/" becomes "/data/out/a.txt". info was made from
        // the path before the move and still gives that name.
        if (isMember(name, u"Move")) {
            auto moved = m_context.rule->resolve(*destination, FolderRule::Access::Write);
            if (moved)
                m_path = QFileInfo(*moved).isDir() && !isFolder() ? *moved + u'/' + info.fileName() : *moved;
        }
        return Value();
    }
    return ownMember(name, args);
}

} // namespace kiv::asp
