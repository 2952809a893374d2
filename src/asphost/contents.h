#pragma once

#include "members.h"
#include "sessionstore.h"

#include <functional>
#include <optional>

namespace kiv::asp {

// The keyed values of a Session or the Application as a script sees them: ("x") reads and assigns,
// Contents.Count, Key(i), Remove, RemoveAll, For Each over the names. A value shared between requests
// cannot be an object (other than Nothing): host objects belong to the page run that made them.
class ContentsObject final : public vbscript::Object
{
public:
    // values: called at each access, so a session is made only when a page uses it.
    explicit ContentsObject(std::function<SessionState*()> values)
        : m_values(std::move(values))
    {
    }

    QString typeName() const override { return QStringLiteral("IVariantDictionary"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

private:
    std::function<SessionState*()> m_values;
};

// Item (the default member) and Contents, which the Session and the Application answer alike; nothing
// for any other member.
std::optional<Result<Value>> contentsMember(const std::shared_ptr<ContentsObject>& contents, const QString& name,
                                            InvokeKind kind, std::span<Value> args, const Value* assigned);

} // namespace kiv::asp
