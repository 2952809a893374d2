#pragma once

#include "filefolderrule.h"

namespace kiv::asp {

// What a File and a Folder of the scripting run-time answer alike: Attributes, the three dates, Drive, Name
// (which renames), ParentFolder, Path (the default member), ShortName, ShortPath and Type, about the path it
// was made for (already resolved through the rule).
class FileItem : public vbscript::Object
{
public:
    // The scripting run-time's attribute bits.
    enum Attribute
    {
        Normal = 0,
        ReadOnly = 1,
        Hidden = 2,
        Directory = 16,
        Archive = 32,
        Alias = 1024,
    };

    FileItem(FileContext context, QString path);

    const QString& path() const { return m_path; }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

protected:
    // The members only a File or only a Folder has; unsupported() for any other.
    virtual Result<Value> ownMember(const QString& name, std::span<Value> args) = 0;
    virtual bool isFolder() const = 0;

    FileContext m_context;
    QString m_path;
};

// A File or a Folder object for a path already resolved through the rule.
Value fileValue(const FileContext& context, const QString& resolvedPath);
Value folderValue(const FileContext& context, const QString& resolvedPath);
// The path as the page gives it back: native separators.
QString pagePath(const QString& path);
// A size as the scripting run-time gives it: a Long while it fits, a Double beyond.
Value sizeValue(qint64 bytes);

} // namespace kiv::asp
