#pragma once

#include "filefolderrule.h"

namespace kiv::asp {

// A Drive of the scripting run-time: the mounted volume that holds a path, told by the system's own account of
// it (its root as Path, its label as VolumeName, its sizes). Its RootFolder is reached only through the rule.
class DriveObject final : public vbscript::Object
{
public:
    DriveObject(FileContext context, QString root);

    QString typeName() const override { return QStringLiteral("Drive"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

private:
    FileContext m_context;
    QString m_root;
};

// The FileSystemObject's Drives: every mounted volume, Count, Item(path) and For Each.
class DrivesCollection final : public vbscript::Object
{
public:
    explicit DrivesCollection(FileContext context);

    QString typeName() const override { return QStringLiteral("Drives"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

private:
    FileContext m_context;
};

// The Drive that holds the path, or "Device unavailable" when no mounted volume does.
Result<Value> driveValue(const FileContext& context, const QString& path);
// The root of the mounted volume a drive name or path ("/", "/media/usb", "c:", "c:\") names; empty when none.
QString driveRootOf(const QString& name);

} // namespace kiv::asp
