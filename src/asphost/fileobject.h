#pragma once

#include "fileitem.h"

namespace kiv::asp {

// A File of the scripting run-time: FileItem's members, Size, Type and OpenAsTextStream.
class FileObject final : public FileItem
{
public:
    using FileItem::FileItem;

    QString typeName() const override { return QStringLiteral("File"); }

protected:
    Result<Value> ownMember(const QString& name, std::span<Value> args) override;
    bool isFolder() const override { return false; }
};

} // namespace kiv::asp
