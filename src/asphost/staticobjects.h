#pragma once

#include "globalasa.h"
#include "members.h"

#include <functional>

namespace kiv::asp {

// Session.StaticObjects and Application.StaticObjects: the objects global.asa declares for that scope, by
// id. A component belongs to the page run that made it (none is shared between threads), so each run makes
// its own instance of a declared object when it first asks for it. Read only: Count, Key(i), (id) or (i),
// For Each over the ids.
class StaticObjects final : public vbscript::Object
{
public:
    using Create = std::function<Result<std::shared_ptr<vbscript::Object>>(const QString& progId)>;
    StaticObjects(std::vector<DeclaredObject> declared, Create create)
        : m_declared(std::move(declared))
        , m_create(std::move(create))
        , m_made(m_declared.size())
    {
    }

    QString typeName() const override { return QStringLiteral("IVariantDictionary"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

private:
    Result<Value> instance(std::size_t index);

    std::vector<DeclaredObject> m_declared;
    Create m_create;
    std::vector<std::shared_ptr<vbscript::Object>> m_made;
};

// The declared objects of one scope.
std::vector<DeclaredObject> declaredFor(const std::vector<DeclaredObject>& all, bool application);

} // namespace kiv::asp
