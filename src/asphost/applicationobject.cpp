#include "applicationobject.h"

#include "staticobjects.h"

#include <chrono>

namespace kiv::asp {

ApplicationObject::ApplicationObject(ApplicationState& state, const std::atomic<bool>* cancel)
    : m_state(state)
    , m_cancel(cancel)
    , m_contents(std::make_shared<ContentsObject>([this] { return &m_state.values; }))
{
}

ApplicationObject::~ApplicationObject()
{
    unlock();
}

void ApplicationObject::unlock()
{
    if (m_holding) {
        m_holding = false;
        m_state.lock.unlock();
    }
}

Result<Value> ApplicationObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args,
                                        const Value* assigned)
{
    if (auto answer = contentsMember(m_contents, name, kind, args, assigned))
        return std::move(*answer);
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"StaticObjects")) {
        if (!m_staticObjects) // global.asa declares none
            m_staticObjects = std::make_shared<StaticObjects>(std::vector<DeclaredObject>(), nullptr);
        if (args.empty())
            return Value(m_staticObjects);
        return m_staticObjects->invoke(QString(), InvokeKind::Get, args, nullptr);
    }
    if (isMember(name, u"Lock")) {
        if (!args.empty())
            return wrongArguments();
        while (!m_holding) {
            if (m_state.lock.try_lock_for(std::chrono::milliseconds(50)))
                m_holding = true;
            else if (m_cancel && m_cancel->load())
                return vbscript::raise(vbscript::errors::Cancelled);
        }
        return Value();
    }
    if (isMember(name, u"Unlock")) {
        if (!args.empty())
            return wrongArguments();
        unlock();
        return Value();
    }
    return unsupported();
}

Result<std::vector<Value>> ApplicationObject::enumerate()
{
    return m_contents->enumerate();
}

} // namespace kiv::asp
