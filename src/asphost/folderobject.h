#pragma once

#include "fileitem.h"

namespace kiv::asp {

// A Folder of the scripting run-time: FileItem's members, Files, SubFolders, IsRootFolder, Size, Type and
// CreateTextFile.
class FolderObject final : public FileItem
{
public:
    using FileItem::FileItem;

    QString typeName() const override { return QStringLiteral("Folder"); }

protected:
    Result<Value> ownMember(const QString& name, std::span<Value> args) override;
    bool isFolder() const override { return true; }
};

// A folder's Files or SubFolders collection: Count, Item(name) and For Each, sorted by name without case, and
// for SubFolders Add(name). What the rule keeps the page from (a link that leads outside) is not listed.
class FolderListing final : public vbscript::Object
{
public:
    enum class Kind
    {
        Files,
        Folders
    };

    FolderListing(FileContext context, QString folder, Kind kind);

    QString typeName() const override
    {
        return m_kind == Kind::Files ? QStringLiteral("Files") : QStringLiteral("Folders");
    }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

private:
    QStringList paths() const; // resolved, in order
    Value itemOf(const QString& resolvedPath) const;

    FileContext m_context;
    QString m_folder;
    Kind m_kind;
};

// The page's folders' total size: every file the rule lets the page read, in the folder and below it.
qint64 folderSize(const FileContext& context, const QString& folder);

} // namespace kiv::asp
