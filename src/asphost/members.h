#pragma once

#include "asperror.h"
#include "vbscript/object.h"

#include <memory>
#include <optional>
#include <span>
#include <variant>

// What every ASP object does the same way when it answers a member.
namespace kiv::asp {

using vbscript::InvokeKind;
using vbscript::Result;
using vbscript::Value;

using vbscript::isAssigning;
using vbscript::isMember;

inline std::unexpected<vbscript::ScriptError> unsupported()
{
    return vbscript::raise(vbscript::errors::ObjectDoesNotSupport);
}

inline std::unexpected<vbscript::ScriptError> wrongArguments()
{
    return vbscript::raise(vbscript::errors::WrongArguments);
}

// An argument as text (the default member of an object, Null refused as the language does).
inline Result<QString> textOf(const Value& value)
{
    if (value.isEmpty())
        return QString();
    return value.toString();
}

// An assigned value as a truth value, a number or a date: an object gives its default member first.
template<typename T> Result<T> resolvedAs(const Value& value, Result<T> (Value::*convert)() const)
{
    auto resolved = value.resolved();
    if (!resolved)
        return vbscript::propagate(resolved);
    return ((*resolved).*convert)();
}

inline Result<bool> boolOf(const Value& value)
{
    return resolvedAs(value, &Value::toBool);
}

inline Result<qint32> longOf(const Value& value)
{
    return resolvedAs(value, &Value::toLong);
}

inline Result<double> doubleOf(const Value& value)
{
    return resolvedAs(value, &Value::toDouble);
}

inline Result<double> dateOf(const Value& value)
{
    return resolvedAs(value, &Value::toDate);
}

inline Result<QString> textArgument(std::span<Value> args, std::size_t index)
{
    if (index >= args.size())
        return wrongArguments();
    return textOf(args[index]);
}

// An optional argument as a number or a truth value: `otherwise` when it is not given or left out.
inline Result<qint32> optionalLong(std::span<Value> args, std::size_t index, qint32 otherwise)
{
    if (index >= args.size() || args[index].isMissing())
        return otherwise;
    return longOf(args[index]);
}

inline Result<bool> optionalBool(std::span<Value> args, std::size_t index, bool otherwise)
{
    if (index >= args.size() || args[index].isMissing())
        return otherwise;
    return boolOf(args[index]);
}

// An index argument: a number (1-based) rather than a name.
inline bool isIndex(const Value& value)
{
    return value.isNumeric() && value.type() != vbscript::VarType::Boolean;
}

// An index argument (1-based) into count items, as a 0-based position; out of range is an error.
inline Result<qsizetype> indexOf(const Value& key, qsizetype count)
{
    auto number = key.toLong();
    if (!number)
        return vbscript::propagate(number);
    if (*number < 1 || *number > count)
        return vbscript::raise(vbscript::errors::SubscriptOutOfRange);
    return qsizetype(*number - 1);
}

// The argument of a collection's Item: a position (from 1, answered 0-based and checked against count) or a
// name.
inline Result<std::variant<qsizetype, QString>> itemKey(std::span<Value> args, qsizetype count)
{
    if (args.size() != 1)
        return wrongArguments();
    auto key = args[0].resolved();
    if (!key)
        return vbscript::propagate(key);
    if (isIndex(*key)) {
        auto index = indexOf(*key, count);
        if (!index)
            return vbscript::propagate(index);
        return *index;
    }
    auto name = textOf(*key);
    if (!name)
        return vbscript::propagate(name);
    return *name;
}

// Count and Key(i) of a read-only collection of count items whose i-th (0-based) name keyAt gives;
// nothing for any other member.
template<typename KeyAt>
std::optional<Result<Value>> countOrKey(const QString& name, std::span<Value> args, qsizetype count, KeyAt keyAt)
{
    if (isMember(name, u"Count")) {
        if (!args.empty())
            return wrongArguments();
        return Value(int(count));
    }
    if (!isMember(name, u"Key"))
        return std::nullopt;
    if (args.size() != 1)
        return wrongArguments();
    auto index = indexOf(args[0], count);
    if (!index)
        return vbscript::propagate(index);
    return Value(keyAt(*index));
}

// A new host object as a value.
template<typename T, typename... Args> Value objectValue(Args&&... args)
{
    return Value(std::shared_ptr<vbscript::Object>(std::make_shared<T>(std::forward<Args>(args)...)));
}

} // namespace kiv::asp
