#include "filesystemobject.h"

#include "driveobject.h"
#include "fileactions.h"
#include "fileitem.h"
#include "textstream.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace kiv::asp {

namespace {

using vbscript::errors::FileNotFound;
using vbscript::errors::InvalidCall;
using vbscript::errors::PathNotFound;
using Access = FolderRule::Access;

// The GetSpecialFolder numbers.
enum SpecialFolder
{
    WindowsFolder = 0,
    SystemFolder = 1,
    TemporaryFolder = 2
};

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// "c:" of "c:\x", "\\server\share" of "\\server\share\x"; empty for a path with neither.
QString driveName(const QString& path)
{
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter())
        return path.left(2);
    if (path.size() > 2 && isSeparator(path.at(0)) && isSeparator(path.at(1))) {
        qsizetype end = 2;
        int separators = 0;
        while (end < path.size() && !(isSeparator(path.at(end)) && ++separators == 2))
            ++end;
        return path.left(end);
    }
    return {};
}

// The path less the separators at its end (but a root's own).
QString trimmed(const QString& path)
{
    QString text = path;
    while (text.size() > 1 && isSeparator(text.back()) && !(text.size() == 3 && text.at(1) == u':'))
        text.chop(1);
    return text;
}

QString lastPart(const QString& path)
{
    const QString text = trimmed(path);
    if (text.size() == 1 && isSeparator(text.at(0)))
        return {};
    qsizetype at = text.size();
    while (at > 0 && !isSeparator(text.at(at - 1)) && !(at == 2 && text.at(1) == u':'))
        --at;
    return text.mid(at);
}

QString parentPart(const QString& path)
{
    const QString text = trimmed(path);
    const QString last = lastPart(text);
    QString parent = text.left(text.size() - last.size());
    while (parent.size() > 1 && isSeparator(parent.back()) && !(parent.size() == 3 && parent.at(1) == u':'))
        parent.chop(1);
    if (parent.size() == 1 && isSeparator(parent.at(0)) && last.isEmpty())
        return {};
    return parent;
}

} // namespace

FileSystemObject::FileSystemObject(FileContext context)
    : m_context(std::move(context))
{
}

std::optional<Result<Value>> FileSystemObject::pathText(const QString& name, std::span<Value> args) const
{
    const auto one = [&]() -> Result<QString> {
        if (args.size() != 1)
            return wrongArguments();
        return textOf(args[0]);
    };
    if (isMember(name, u"BuildPath")) {
        if (args.size() != 2)
            return wrongArguments();
        auto path = textOf(args[0]);
        auto item = textOf(args[1]);
        if (!path)
            return vbscript::propagate(path);
        if (!item)
            return vbscript::propagate(item);
        if (path->isEmpty() || isSeparator(path->back()) || (path->size() == 2 && path->at(1) == u':'))
            return Value(*path + *item);
        // Joined with the separator the path already uses; a path that uses none gets the system's own.
        const QChar separator = path->contains(u'\\') && !path->contains(u'/') ? QChar(u'\\') : QDir::separator();
        return Value(*path + separator + *item);
    }
    static constexpr QStringView textual[] = {u"GetFileName",         u"GetBaseName",  u"GetExtensionName",
                                              u"GetParentFolderName", u"GetDriveName", u"GetAbsolutePathName"};
    if (std::none_of(std::begin(textual), std::end(textual), [&](QStringView each) { return isMember(name, each); }))
        return std::nullopt;
    auto path = one();
    if (!path)
        return vbscript::propagate(path);
    if (isMember(name, u"GetAbsolutePathName"))
        return Value(pagePath(m_context.rule->absolute(*path)));
    if (isMember(name, u"GetDriveName"))
        return Value(driveName(*path));
    if (isMember(name, u"GetParentFolderName"))
        return Value(parentPart(*path));
    const QString last = lastPart(*path);
    if (isMember(name, u"GetFileName"))
        return Value(last);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (isMember(name, u"GetBaseName"))
        return Value(dot < 0 ? last : last.left(dot));
    return Value(dot < 0 ? QString() : last.mid(dot + 1));
}

Result<Value> FileSystemObject::openText(const QString& name, std::span<Value> args)
{
    if (args.empty())
        return wrongArguments();
    auto path = textOf(args[0]);
    if (!path)
        return vbscript::propagate(path);
    auto opening = isMember(name, u"CreateTextFile") ? TextStream::creating(args.subspan(1))
                                                     : TextStream::opening(args.subspan(1));
    if (!opening)
        return vbscript::propagate(opening);
    return TextStream::openValue(m_context, *path, *opening);
}

Result<Value> FileSystemObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (auto text = pathText(name, args))
        return std::move(*text);
    if (isMember(name, u"OpenTextFile") || isMember(name, u"CreateTextFile"))
        return openText(name, args);
    if (isMember(name, u"Drives")) {
        auto drives = std::make_shared<DrivesCollection>(m_context);
        if (!args.empty())
            return drives->invoke(QString(), InvokeKind::Get, args, nullptr);
        return Value(std::shared_ptr<vbscript::Object>(std::move(drives)));
    }
    if (isMember(name, u"GetTempName")) {
        if (!args.empty())
            return wrongArguments();
        const quint32 random = QRandomGenerator::global()->bounded(0x100000u);
        return Value(u"rad" + QString::number(random, 16).toUpper().rightJustified(5, u'0') + u".tmp");
    }
    if (args.empty())
        return isMember(name, u"FileExists") || isMember(name, u"GetFile") ? wrongArguments() : unsupported();
    auto path = textOf(args[0]);
    if (!path)
        return vbscript::propagate(path);

    if (isMember(name, u"DriveExists")) {
        if (args.size() != 1)
            return wrongArguments();
        return Value(!driveRootOf(*path).isEmpty());
    }
    if (isMember(name, u"GetDrive")) {
        if (args.size() != 1)
            return wrongArguments();
        const QString root = driveRootOf(*path);
        if (root.isEmpty())
            return vbscript::raise(vbscript::errors::DeviceUnavailable);
        return driveValue(m_context, root);
    }
    if (isMember(name, u"GetSpecialFolder")) {
        auto which = longOf(args[0]);
        if (!which)
            return vbscript::propagate(which);
        if (args.size() != 1)
            return wrongArguments();
        if (*which == WindowsFolder || *which == SystemFolder)
            return permissionDenied();
        if (*which != TemporaryFolder)
            return vbscript::raise(InvalidCall);
        // A page's temporary files stay in the data folder too.
        const QString temporary = m_context.rule->dataFolder() + QStringLiteral("/temp");
        auto resolved = m_context.rule->resolve(temporary, Access::Write);
        if (!resolved)
            return vbscript::propagate(resolved);
        QDir().mkpath(*resolved);
        return folderValue(m_context, *resolved);
    }
    if (isMember(name, u"FileExists") || isMember(name, u"FolderExists") || isMember(name, u"GetFile")
        || isMember(name, u"GetFolder") || isMember(name, u"GetFileVersion")) {
        if (args.size() != 1)
            return wrongArguments();
        auto resolved = m_context.rule->resolve(*path, Access::Read);
        if (!resolved)
            return vbscript::propagate(resolved);
        const QFileInfo info(*resolved);
        if (isMember(name, u"FileExists"))
            return Value(info.isFile());
        if (isMember(name, u"FolderExists"))
            return Value(info.isDir());
        if (isMember(name, u"GetFolder")) {
            if (!info.isDir())
                return vbscript::raise(PathNotFound);
            return folderValue(m_context, *resolved);
        }
        if (!info.isFile())
            return vbscript::raise(FileNotFound);
        if (isMember(name, u"GetFileVersion"))
            return Value(QString()); // no file here carries a version resource
        return fileValue(m_context, *resolved);
    }
    if (isMember(name, u"CreateFolder")) {
        if (args.size() != 1)
            return wrongArguments();
        auto made = fileactions::createFolder(m_context, *path);
        if (!made)
            return vbscript::propagate(made);
        return folderValue(m_context, *made);
    }
    if (isMember(name, u"DeleteFile") || isMember(name, u"DeleteFolder")) {
        if (args.size() > 2)
            return wrongArguments();
        auto force = optionalBool(args, 1, false);
        if (!force)
            return vbscript::propagate(force);
        auto deleted = isMember(name, u"DeleteFile") ? fileactions::deleteFiles(m_context, *path, *force)
                                                     : fileactions::deleteFolders(m_context, *path, *force);
        if (!deleted)
            return vbscript::propagate(deleted);
        return Value();
    }
    if (isMember(name, u"CopyFile") || isMember(name, u"CopyFolder") || isMember(name, u"MoveFile")
        || isMember(name, u"MoveFolder")) {
        const bool copies = isMember(name, u"CopyFile") || isMember(name, u"CopyFolder");
        if (args.size() < 2 || args.size() > (copies ? 3u : 2u))
            return wrongArguments();
        auto destination = textOf(args[1]);
        if (!destination)
            return vbscript::propagate(destination);
        auto overwrite = optionalBool(args, 2, true);
        if (!overwrite)
            return vbscript::propagate(overwrite);
        vbscript::Status done = isMember(name, u"CopyFile")
            ? fileactions::copyFiles(m_context, *path, *destination, *overwrite)
            : isMember(name, u"CopyFolder") ? fileactions::copyFolders(m_context, *path, *destination, *overwrite)
            : isMember(name, u"MoveFile")   ? fileactions::moveFiles(m_context, *path, *destination)
                                            : fileactions::moveFolders(m_context, *path, *destination);
        if (!done)
            return vbscript::propagate(done);
        return Value();
    }
    return unsupported();
}

} // namespace kiv::asp
