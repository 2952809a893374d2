/*
 * Carries out copies, moves, deletions, renames and new folders for the file components. Copy and
 * move calls meet in copyOrMove, which lets sources turn the page's path into resolved paths, then
 * has target place each one and hands it to copyTree, copyOneFile or moveOne; deletions start from
 * sources too. Paths pass FolderRule::resolve before the disk is changed, and the helpers work on
 * what it returns. A call over several items stops at its first failure, and what was done before
 * that stays done.
 */
#include "fileactions.h"

#include "platform/fileoperations.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::asp::fileactions {

namespace {

using vbscript::errors::FileAlreadyExists;
using vbscript::errors::FileNotFound;
using vbscript::errors::PathNotFound;
using vbscript::errors::PermissionDenied;
using Access = FolderRule::Access;

bool hasWildcard(QStringView name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// Has to be asked of the page's own text: resolving cleans the path and drops the closing
// separator.
bool endsInSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The files (or folders) a source names: one path, or those its wildcards match in its folder, each
// resolved through the rule; missing ones are "File not found" (files) or "Path not found" (folders).
Result<QStringList> sources(const FileContext& context, const QString& source, bool folders, Access access)
{
    const QString absolute = context.rule->absolute(source);
    const qsizetype slash = absolute.lastIndexOf(u'/');
    const QString name = absolute.mid(slash + 1);
    const int missing = folders ? PathNotFound : FileNotFound;
    if (!hasWildcard(name)) {
        auto resolved = context.rule->resolve(absolute, access);
        if (!resolved)
            return vbscript::propagate(resolved);
        const QFileInfo info(*resolved);
        // A folder given where a file is wanted counts as missing, and the other way round.
        if (!info.exists() || info.isDir() != folders)
            return vbscript::raise(missing);
        return QStringList {*resolved};
    }
    auto folder = context.rule->resolve(absolute.left(std::max<qsizetype>(slash, 1)), Access::Read);
    if (!folder)
        return vbscript::propagate(folder);
    if (!QFileInfo(*folder).isDir())
        return vbscript::raise(PathNotFound);
    const QDir dir(*folder);
    // The list is complete before the caller changes anything, so files its own work adds to the
    // folder do not become sources. QDir::Dirs, unlike AllDirs, applies the name filter to folders
    // too.
    const QStringList names = dir.entryList(
        {name}, (folders ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDir::Name | QDir::IgnoreCase);
    QStringList found;
    for (const QString& each : names) {
        if (platform::isReplacementFile(each))
            continue;
        auto resolved = context.rule->resolve(dir.filePath(each), access);
        // One match the rule refuses fails the call before any source has been touched.
        if (!resolved)
            return vbscript::propagate(resolved);
        found << *resolved;
    }
    if (found.isEmpty())
        return vbscript::raise(missing);
    return found;
}

// Where one of the sources goes: into the destination when it ends in a separator, is an existing folder,
// or the source had wildcards; else the destination itself.
Result<QString> target(const FileContext& context, const QString& destination, const QString& source, bool many)
{
    auto resolved = context.rule->resolve(destination, Access::Write);
    if (!resolved)
        return vbscript::propagate(resolved);
    // With the data folder at /data, "a.txt" copied to "out/" goes to "/data/out/a.txt"; copied to
    // "b.txt" it goes to "/data/b.txt", unless that is a folder.
    const bool into = many || endsInSeparator(destination) || QFileInfo(*resolved).isDir();
    const QString path = into ? *resolved + u'/' + nameOf(source) : *resolved;
    // A folder to go into must already be there: "out/" without an "out" is "Path not found", not
    // a new folder.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return vbscript::raise(PathNotFound);
    // The joined name is resolved again, since a link may already stand there and lead elsewhere.
    return into ? context.rule->resolve(path, Access::Write) : Result<QString>(path);
}

vbscript::Status copyOneFile(const QString& from, const QString& to, bool overwrite)
{
    if (QFileInfo(to).isDir())
        return vbscript::raise(PermissionDenied);
    // Tested before from == to, so a file copied onto itself is "File already exists" without
    // overwrite and "Permission denied" with it.
    if (QFileInfo::exists(to) && !overwrite)
        return vbscript::raise(FileAlreadyExists);
    if (from == to)
        return vbscript::raise(PermissionDenied);
    if (!platform::copyReplacing(from, to))
        return vbscript::raise(PermissionDenied);
    return {};
}

// Merges into a folder that is there already and calls itself for the folders inside. overwrite
// concerns files alone; a file standing where a folder must go is refused either way.
vbscript::Status copyTree(const FileContext& context, const QString& from, const QString& to, bool overwrite)
{
    if (QFileInfo(to).isFile())
        return vbscript::raise(FileAlreadyExists);
    // The separator matters: "/data/ab" starts with "/data/a" but is not inside it.
    if (to == from || to.startsWith(from + u'/'))
        return vbscript::raise(PermissionDenied);
    if (!QFileInfo::exists(to) && !QDir().mkdir(to))
        return vbscript::raise(PermissionDenied);
    const QDir dir(from);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (platform::isReplacementFile(entry.fileName()))
            continue;
        // An entry whose links lead outside the folders is left behind rather than copied.
        auto resolved = context.rule->resolve(entry.absoluteFilePath(), Access::Read);
        if (!resolved)
            continue;
        // Where it goes is judged as the top is: a link already in the copy's place may point anywhere.
        auto inside = context.rule->resolve(to + u'/' + entry.fileName(), Access::Write);
        // Unlike a source that cannot be read, a refused destination ends the whole copy.
        if (!inside)
            return vbscript::propagate(inside);
        // The kind is taken from what a link resolves to, while the copy keeps the link's own
        // name.
        auto copied = QFileInfo(*resolved).isDir() ? copyTree(context, *resolved, *inside, overwrite)
                                                   : copyOneFile(*resolved, *inside, overwrite);
        if (!copied)
            return copied;
    }
    return {};
}

vbscript::Status moveOne(const QString& from, const QString& to)
{
    // exists() follows links and is false for one that points nowhere, so links are asked about
    // separately. This also catches a move onto itself.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return vbscript::raise(FileAlreadyExists);
    if (to.startsWith(from + u'/'))
        return vbscript::raise(PermissionDenied);
    if (!QDir().rename(from, to))
        return vbscript::raise(PermissionDenied);
    return {};
}

vbscript::Status removeFile(const QString& path, bool force)
{
    QFile file(path);
    // Unix deletes a file by its folder's permissions, whatever its own, so the read-only mark has
    // to be checked here.
    if (!(file.permissions() & QFileDevice::WriteOwner)) {
        if (!force)
            return vbscript::raise(PermissionDenied);
        // Windows refuses to delete a file that is still marked read-only.
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    }
    if (!file.remove())
        return vbscript::raise(PermissionDenied);
    return {};
}

vbscript::Status copyOrMove(const FileContext& context, const QString& source, const QString& destination, bool folders,
                            bool move, bool overwrite)
{
    auto found = sources(context, source, folders, move ? Access::Write : Access::Read);
    if (!found)
        return vbscript::propagate(found);
    for (const QString& from : *found) {
        // A pattern that matches a single file still means a folder as the destination.
        auto to = target(context, destination, from, found->size() > 1 || hasWildcard(nameOf(source)));
        if (!to)
            return vbscript::propagate(to);
        // A move never replaces anything, so overwrite plays no part in it, and one rename serves
        // files and folders alike.
        vbscript::Status done = move ? moveOne(from, *to)
            : folders                ? copyTree(context, from, *to, overwrite)
                                     : copyOneFile(from, *to, overwrite);
        if (!done)
            return done;
    }
    return {};
}

} // namespace

vbscript::Status copyFiles(const FileContext& context, const QString& source, const QString& destination,
                           bool overwrite)
{
    return copyOrMove(context, source, destination, false, false, overwrite);
}

vbscript::Status copyFolders(const FileContext& context, const QString& source, const QString& destination,
                             bool overwrite)
{
    return copyOrMove(context, source, destination, true, false, overwrite);
}

vbscript::Status moveFiles(const FileContext& context, const QString& source, const QString& destination)
{
    return copyOrMove(context, source, destination, false, true, false);
}

vbscript::Status moveFolders(const FileContext& context, const QString& source, const QString& destination)
{
    return copyOrMove(context, source, destination, true, true, false);
}

vbscript::Status deleteFiles(const FileContext& context, const QString& pattern, bool force)
{
    auto found = sources(context, pattern, false, Access::Write);
    if (!found)
        return vbscript::propagate(found);
    for (const QString& path : *found) {
        auto removed = removeFile(path, force);
        if (!removed)
            return removed;
    }
    return {};
}

vbscript::Status deleteFolders(const FileContext& context, const QString& pattern, bool force)
{
    // Write access limits the matches to the data folder and what lies in it, so folders above it
    // never reach the loop.
    auto found = sources(context, pattern, true, Access::Write);
    if (!found)
        return vbscript::propagate(found);
    for (const QString& path : *found) {
        // The data folder itself stays: it is where every later write goes.
        if (path == context.rule->resolve(context.rule->dataFolder(), Access::Write).value_or(QString()))
            return vbscript::raise(PermissionDenied);
        // A read-only folder goes only with force, as a read-only file does.
        if (!force && !(QFileInfo(path).permissions() & QFileDevice::WriteOwner))
            return vbscript::raise(PermissionDenied);
        // removeRecursively goes on past entries it cannot delete, so a failure may leave the
        // folder partly emptied.
        if (!QDir(path).removeRecursively())
            return vbscript::raise(PermissionDenied);
    }
    return {};
}

Result<QString> createFolder(const FileContext& context, const QString& path)
{
    auto resolved = context.rule->resolve(path, Access::Write);
    if (!resolved)
        return vbscript::propagate(resolved);
    if (QFileInfo::exists(*resolved))
        return vbscript::raise(FileAlreadyExists);
    // Asked before mkdir, which makes one level and gives no reason when it fails: "a/b" without
    // "a" is error 76, not 70.
    if (!QFileInfo(QFileInfo(*resolved).absolutePath()).isDir())
        return vbscript::raise(PathNotFound);
    if (!QDir().mkdir(*resolved))
        return vbscript::raise(PermissionDenied);
    return resolved;
}

Result<QString> rename(const FileContext& context, const QString& resolvedPath, const QString& newName)
{
    // A separator in the name would make this a move to another folder.
    if (newName.isEmpty() || newName.contains(u'/') || newName.contains(u'\\') || newName == u"." || newName == u"..")
        return vbscript::raise(vbscript::errors::InvalidCall);
    auto from = context.rule->resolve(resolvedPath, Access::Write);
    if (!from)
        return vbscript::propagate(from);
    auto to = context.rule->resolve(QFileInfo(*from).absolutePath() + u'/' + newName, Access::Write);
    if (!to)
        return vbscript::propagate(to);
    auto moved = moveOne(*from, *to);
    if (!moved)
        return vbscript::propagate(moved);
    // The caller has to keep this path, as FileItem does; the old one no longer names the item.
    return to;
}

} // namespace kiv::asp::fileactions
