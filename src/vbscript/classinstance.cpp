#include "classinstance.h"

#include "interpreter.h"

#include <bit>

namespace kiv::vbscript {

ClassInstance::ClassInstance(const ClassDef& definition, Run& run)
    : fields(static_cast<std::size_t>(definition.fieldCount))
    , m_definition(definition)
    , m_run(run)
    , m_runAlive(run.alive)
{
}

ClassInstance::~ClassInstance()
{
    if (m_runAlive.expired())
        return;
    terminate();
    for (const Value& value : fields)
        m_run.held -= Run::weight(value);
}

void ClassInstance::terminate()
{
    if (std::exchange(m_terminated, true) || m_runAlive.expired() || !m_definition.terminate)
        return;
    // an error inside Class_Terminate has no statement to stop: the release goes on without it
    (void)callWithValues(m_run, *m_definition.terminate, this, {}, nullptr);
}

void keepInstance(Run& run, const std::shared_ptr<ClassInstance>& instance)
{
    // Instances already gone are forgotten whenever the list has doubled, so a loop of New stays flat.
    static constexpr std::size_t kFirstSweep = 64;
    if (run.instances.size() >= kFirstSweep && std::has_single_bit(run.instances.size())) {
        std::erase_if(run.instances, [](const std::weak_ptr<ClassInstance>& each) { return each.expired(); });
        run.instances.reserve(std::bit_ceil(run.instances.size() + 1) * 2);
    }
    run.instances.push_back(instance);
}

void endInstances(Run& run)
{
    std::vector<std::shared_ptr<ClassInstance>> held;
    for (const auto& each : run.instances)
        if (auto instance = each.lock())
            held.push_back(std::move(instance));
    for (const auto& instance : held)
        instance->terminate();
    for (const auto& instance : held) {
        std::vector<Value> released = std::move(instance->fields);
        instance->fields.assign(released.size(), Value());
    }
    run.instances.clear();
}

Result<Value> ClassInstance::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    return invokeNamed(name, false, kind, args, assigned);
}

Result<Value> ClassInstance::invokeFromInside(const QString& name, InvokeKind kind, std::span<Value> args,
                                              const Value* assigned)
{
    return invokeNamed(name, true, kind, args, assigned);
}

Result<Value> ClassInstance::invokeNamed(const QString& name, bool inside, InvokeKind kind, std::span<Value> args,
                                         const Value* assigned)
{
    if (m_runAlive.expired())
        return raise(errors::ObjectDoesNotSupport);
    int member = m_definition.defaultMember;
    if (!name.isEmpty()) {
        auto found = m_definition.byName.constFind(name.toLower());
        if (found == m_definition.byName.cend()
            || (!inside && !m_definition.members[static_cast<std::size_t>(*found)].isPublic))
            return raise(errors::ObjectDoesNotSupport);
        member = *found;
    }
    if (member < 0)
        return raise(errors::ObjectDoesNotSupport);
    return invokeMember(member, kind, args, assigned);
}

Result<Value> ClassInstance::invokeMember(int index, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    const ClassMember& member = m_definition.members[static_cast<std::size_t>(index)];
    if (member.field >= 0)
        return field(fields[static_cast<std::size_t>(member.field)], kind, args, assigned);
    const Procedure* procedure = nullptr;
    Value value;
    switch (kind) {
    case InvokeKind::Get:
    case InvokeKind::Call:
        procedure = member.method ? member.method : member.get;
        if (!procedure)
            return raise(errors::WrongArguments);
        return callWithValues(m_run, *procedure, this, args, nullptr);
    case InvokeKind::Let:
        if (!member.let)
            return raise(errors::WrongArguments);
        // an assignment without Set gives the property the object's default value
        if (auto resolved = letValue(*assigned))
            value = std::move(*resolved);
        else
            return resolved;
        return callWithValues(m_run, *member.let, this, args, &value);
    case InvokeKind::Set:
        if (!member.set)
            return raise(errors::WrongArguments);
        return callWithValues(m_run, *member.set, this, args, assigned);
    }
    return raise(errors::ObjectDoesNotSupport);
}

Result<Value> ClassInstance::field(Value& slot, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    if (!args.empty()) {
        // an item of an array variable, or the default member of an object in it
        if (slot.isArray()) {
            std::vector<qint32> place;
            for (const Value& arg : args) {
                auto v = arg.resolved();
                if (!v)
                    return v;
                auto n = v->toLong();
                if (!n)
                    return propagate(n);
                place.push_back(*n);
            }
            auto item = slot.arrayData()->offset(place);
            if (!item)
                return propagate(item);
            if (kind == InvokeKind::Get || kind == InvokeKind::Call)
                return slot.arrayData()->items[*item];
            auto stored = m_run.store(slot.mutableArray().items[*item], *assigned);
            if (!stored)
                return propagate(stored);
            return Value();
        }
        if (slot.isObject() && !slot.isNothing()) {
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy keeps it alive through the call
            std::shared_ptr<Object> object = slot.object();
            return object->invoke(QString(), kind, args, assigned);
        }
        return raise(errors::TypeMismatch);
    }
    switch (kind) {
    case InvokeKind::Get:
    case InvokeKind::Call:
        return slot;
    case InvokeKind::Let: {
        auto value = letValue(*assigned);
        if (!value)
            return value;
        if (auto stored = m_run.store(slot, std::move(*value)); !stored)
            return propagate(stored);
        return Value();
    }
    case InvokeKind::Set:
        if (!assigned->isObject())
            return raise(errors::ObjectRequired);
        if (auto stored = m_run.store(slot, *assigned); !stored)
            return propagate(stored);
        return Value();
    }
    return Value();
}

} // namespace kiv::vbscript
