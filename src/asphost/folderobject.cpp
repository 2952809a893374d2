#include "folderobject.h"

#include "fileactions.h"
#include "platform/fileoperations.h"
#include "textstream.h"

#include <QDir>
#include <QFileInfo>

namespace kiv::asp {

Value folderValue(const FileContext& context, const QString& resolvedPath)
{
    return objectValue<FolderObject>(context, resolvedPath);
}

qint64 folderSize(const FileContext& context, const QString& folder)
{
    qint64 total = 0;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        auto resolved = context.rule->resolve(entry.absoluteFilePath(), FolderRule::Access::Read);
        if (!resolved || *resolved != entry.absoluteFilePath())
            continue; // a link: counted where it leads, if at all
        total += entry.isDir() ? folderSize(context, *resolved) : entry.size();
    }
    return total;
}

Result<Value> FolderObject::ownMember(const QString& name, std::span<Value> args)
{
    if (isMember(name, u"Files") || isMember(name, u"SubFolders")) {
        // `folder.Files("a.txt")`: the collection's default member takes the arguments.
        auto listing = std::make_shared<FolderListing>(
            m_context, m_path, isMember(name, u"Files") ? FolderListing::Kind::Files : FolderListing::Kind::Folders);
        if (!args.empty())
            return listing->invoke(QString(), InvokeKind::Get, args, nullptr);
        return Value(std::shared_ptr<vbscript::Object>(std::move(listing)));
    }
    if (isMember(name, u"IsRootFolder") && args.empty())
        return Value(QDir(m_path).isRoot());
    if (isMember(name, u"Size") && args.empty())
        return sizeValue(folderSize(m_context, m_path));
    if (isMember(name, u"Type") && args.empty())
        return Value(QStringLiteral("File folder"));
    if (isMember(name, u"CreateTextFile")) {
        if (args.empty() || args.size() > 3)
            return wrongArguments();
        auto fileName = textOf(args[0]);
        if (!fileName)
            return vbscript::propagate(fileName);
        auto opening = TextStream::creating(args.subspan(1));
        if (!opening)
            return vbscript::propagate(opening);
        QString file = *fileName;
        if (QDir::isRelativePath(QString(file).replace(u'\\', u'/')))
            file = m_path + u'/' + file;
        return TextStream::openValue(m_context, file, *opening);
    }
    return unsupported();
}

FolderListing::FolderListing(FileContext context, QString folder, Kind kind)
    : m_context(std::move(context))
    , m_folder(std::move(folder))
    , m_kind(kind)
{
}

QStringList FolderListing::paths() const
{
    const QDir dir(m_folder);
    const QDir::Filters filters
        = (m_kind == Kind::Files ? QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QStringList found;
    for (const QString& name : dir.entryList(filters, QDir::Name | QDir::IgnoreCase)) {
        if (platform::isReplacementFile(name))
            continue;
        auto resolved = m_context.rule->resolve(dir.filePath(name), FolderRule::Access::Read);
        if (resolved)
            found << *resolved;
    }
    return found;
}

Value FolderListing::itemOf(const QString& resolvedPath) const
{
    return m_kind == Kind::Files ? fileValue(m_context, resolvedPath) : folderValue(m_context, resolvedPath);
}

Result<Value> FolderListing::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"Count") && args.empty())
        return Value(static_cast<int>(paths().size()));
    if ((name.isEmpty() || isMember(name, u"Item")) && args.size() == 1) {
        auto itemName = textOf(args[0]);
        if (!itemName)
            return vbscript::propagate(itemName);
        auto resolved = m_context.rule->resolve(m_folder + u'/' + *itemName, FolderRule::Access::Read);
        if (!resolved)
            return vbscript::propagate(resolved);
        const QFileInfo info(*resolved);
        if (!info.exists() || info.isDir() != (m_kind == Kind::Folders))
            return vbscript::raise(m_kind == Kind::Files ? vbscript::errors::FileNotFound
                                                         : vbscript::errors::PathNotFound);
        return itemOf(*resolved);
    }
    if (isMember(name, u"Add") && m_kind == Kind::Folders && args.size() == 1) {
        auto folderName = textOf(args[0]);
        if (!folderName)
            return vbscript::propagate(folderName);
        auto made = fileactions::createFolder(m_context, m_folder + u'/' + *folderName);
        if (!made)
            return vbscript::propagate(made);
        return folderValue(m_context, *made);
    }
    if (isMember(name, u"Count") || isMember(name, u"Item") || name.isEmpty() || isMember(name, u"Add"))
        return wrongArguments();
    return unsupported();
}

Result<std::vector<Value>> FolderListing::enumerate()
{
    std::vector<Value> items;
    for (const QString& path : paths())
        items.push_back(itemOf(path));
    return items;
}

} // namespace kiv::asp
