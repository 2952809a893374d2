#include "contents.h"

#include <algorithm>

namespace kiv::asp {

namespace {

// A value that needs no session to be kept: reading back a name never stored gives Empty as well.
bool keepsNothing(const Value& value)
{
    return value.isEmpty() || (value.isString() && value.string().isEmpty());
}

// An object, or an array holding one at any depth: it would outlive the page that made it, and with it the
// page's Request, Response, Application lock or component.
bool holdsObject(const Value& value)
{
    if (value.isArray())
        return std::ranges::any_of(value.arrayData()->items, holdsObject);
    return value.isObject() && !value.isNothing();
}

} // namespace

Result<Value> ContentsObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    SessionState* values = m_existing();
    const auto namesOf = [](const SessionState* values) { return values ? values->names() : QStringList(); };
    const bool assigning = isAssigning(kind);
    if (name.isEmpty() || isMember(name, u"Item")) {
        if (args.size() != 1)
            return wrongArguments();
        auto resolvedKey = args[0].resolved();
        if (!resolvedKey)
            return vbscript::propagate(resolvedKey);
        if (!assigning && isIndex(*resolvedKey)) {
            auto index = resolvedKey->toLong();
            const QStringList names = namesOf(values);
            if (!index || *index < 1 || *index > names.size())
                return vbscript::raise(vbscript::errors::SubscriptOutOfRange);
            return values->value(names[*index - 1]);
        }
        auto key = textOf(*resolvedKey);
        if (!key)
            return vbscript::propagate(key);
        if (!assigning)
            return values ? values->value(*key) : Value();
        // Session("name") = Request.Form("name") keeps the value, as any assignment without Set does.
        Value kept = *assigned;
        if (kind != InvokeKind::Set && kept.isObject() && !kept.isNothing()) {
            auto resolved = kept.resolved();
            if (!resolved)
                return vbscript::propagate(resolved);
            kept = std::move(*resolved);
        }
        assigned = &kept;
        if (holdsObject(*assigned))
            return aspError(errors::MissingDefaultProperty,
                            QStringLiteral("Objects cannot be kept in the Session or the Application on this "
                                           "server: keep the values they hold instead."));
        if (!values && keepsNothing(*assigned))
            return Value();
        if (!values) {
            auto made = m_made(*key, *assigned);
            if (!made)
                return vbscript::propagate(made);
            values = *made;
        }
        if (auto stored = values->setValue(*key, *assigned); !stored)
            return vbscript::propagate(stored);
        return Value();
    }
    if (assigning)
        return unsupported();
    if (isMember(name, u"Count"))
        return Value(int(namesOf(values).size()));
    if (isMember(name, u"Key")) {
        if (args.size() != 1)
            return wrongArguments();
        auto index = args[0].toLong();
        const QStringList names = namesOf(values);
        if (!index || *index < 1 || *index > names.size())
            return vbscript::raise(vbscript::errors::SubscriptOutOfRange);
        return Value(names[*index - 1]);
    }
    if (isMember(name, u"Remove")) {
        auto key = textArgument(args, 0);
        if (!key)
            return vbscript::propagate(key);
        if (values)
            values->remove(*key);
        return Value();
    }
    if (isMember(name, u"RemoveAll")) {
        if (values)
            values->removeAll();
        return Value();
    }
    return unsupported();
}

std::optional<Result<Value>> contentsMember(const std::shared_ptr<ContentsObject>& contents, const QString& name,
                                            InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    if (name.isEmpty() || isMember(name, u"Item"))
        return contents->invoke(QString(), kind, args, assigned);
    if (!isMember(name, u"Contents"))
        return std::nullopt;
    if (args.empty() && !isAssigning(kind))
        return Value(std::shared_ptr<vbscript::Object>(contents));
    return contents->invoke(QString(), kind, args, assigned);
}

Result<std::vector<Value>> ContentsObject::enumerate()
{
    std::vector<Value> names;
    if (SessionState* values = m_existing()) {
        for (const QString& name : values->names())
            names.emplace_back(name);
    }
    return names;
}

} // namespace kiv::asp
