#pragma once

#include "members.h"

#include <optional>

namespace kiv::asp {

// The category and code a report gives an error ("Microsoft VBScript runtime error", "800a000d"; "Active
// Server Pages error", "ASP 0126").
std::pair<QString, QString> errorKind(const vbscript::ScriptError& error);

// What Server.GetLastError answers: the ASPError of the last error that stopped a page this run executed
// (Server.Execute, Server.Transfer), or one with no error (Number 0, every text empty). Read only: ASPCode,
// ASPDescription, Category, Column, Description, File, Line, Number, Source.
class AspErrorObject final : public vbscript::Object
{
public:
    explicit AspErrorObject(std::optional<vbscript::ScriptError> error)
        : m_error(std::move(error))
    {
    }

    QString typeName() const override { return QStringLiteral("IASPError"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

private:
    std::optional<vbscript::ScriptError> m_error;
};

} // namespace kiv::asp
