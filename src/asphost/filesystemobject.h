#pragma once

#include "filefolderrule.h"

namespace kiv::asp {

// Scripting.FileSystemObject: the scripting run-time's files, folders, drives and text files, every path going
// through the rule. Paths are physical ones (what Server.MapPath gives), with either separator; a relative one
// is taken from the data folder.
class FileSystemObject final : public vbscript::Object
{
public:
    explicit FileSystemObject(FileContext context);

    QString typeName() const override { return QStringLiteral("FileSystemObject"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

private:
    // The members that only read a path's text, touching no file.
    std::optional<Result<Value>> pathText(const QString& name, std::span<Value> args) const;
    Result<Value> openText(const QString& name, std::span<Value> args);

    FileContext m_context;
};

} // namespace kiv::asp
