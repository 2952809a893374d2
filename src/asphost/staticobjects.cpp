#include "staticobjects.h"

namespace kiv::asp {

std::vector<DeclaredObject> declaredFor(const std::vector<DeclaredObject>& all, bool application)
{
    std::vector<DeclaredObject> scoped;
    std::copy_if(all.begin(), all.end(), std::back_inserter(scoped),
                 [application](const DeclaredObject& object) { return object.application == application; });
    return scoped;
}

Result<Value> StaticObjects::instance(std::size_t index)
{
    if (!m_made[index]) {
        auto made = m_create(m_declared[index].progId);
        if (!made)
            return vbscript::propagate(made);
        m_made[index] = std::move(*made);
    }
    return Value(m_made[index]);
}

Result<Value> StaticObjects::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (name.isEmpty() || isMember(name, u"Item")) {
        auto key = itemKey(args, qsizetype(m_declared.size()));
        if (!key)
            return vbscript::propagate(key);
        if (const qsizetype* index = std::get_if<qsizetype>(&*key))
            return instance(std::size_t(*index));
        const QString& id = std::get<QString>(*key);
        for (std::size_t i = 0; i < m_declared.size(); ++i) {
            if (m_declared[i].id.compare(id, Qt::CaseInsensitive) == 0)
                return instance(i);
        }
        return Value();
    }
    if (auto answer = countOrKey(name, args, qsizetype(m_declared.size()),
                                 [this](qsizetype index) { return m_declared[std::size_t(index)].id; }))
        return std::move(*answer);
    return unsupported();
}

Result<std::vector<Value>> StaticObjects::enumerate()
{
    std::vector<Value> ids;
    for (const DeclaredObject& object : m_declared)
        ids.emplace_back(object.id);
    return ids;
}

} // namespace kiv::asp
