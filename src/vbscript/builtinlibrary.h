#pragma once

#include "builtins.h"
#include "operators.h"

#include <algorithm>
#include <span>

// What the families of built-in functions share: how a function reads its arguments, and each family's
// table (stringfunctions.cpp, conversionfunctions.cpp, ...), which findBuiltin joins.
namespace kiv::vbscript::builtins {

using Args = std::span<Value>;

std::span<const Builtin> strings();
std::span<const Builtin> byteStrings(); // ChrB, LenB, MidB and the rest (bytefunctions.cpp)
std::span<const Builtin> conversions();
std::span<const Builtin> maths();
std::span<const Builtin> datesAndTimes();
std::span<const Builtin> arrays();
std::span<const Builtin> objects();
std::span<const Builtin> scripting(); // Eval, GetRef (runtimecode.cpp)

// Whether the argument at i was given: passed, and not left out as in `f(1, , 3)`.
inline bool has(Args a, std::size_t i)
{
    return i < a.size() && !a[i].isMissing();
}
// The argument at i, an object giving its default member.
inline Result<Value> arg(Args a, std::size_t i)
{
    return a[i].resolved();
}
// The argument as text; `whole`, `number` and `dateArg` read it as a whole number (rounded half to even), a
// Double and a date, the last two refusing Null.
inline Result<QString> text(Args a, std::size_t i)
{
    auto v = arg(a, i);
    if (!v)
        return propagate(v);
    return v->toString();
}
inline Result<qint32> whole(Args a, std::size_t i)
{
    auto v = arg(a, i);
    if (!v)
        return propagate(v);
    return wholeNumber(*v);
}
// An argument that may not be Null.
inline Result<Value> given(Args a, std::size_t i)
{
    auto v = arg(a, i);
    if (v && v->isNull())
        return raise(errors::InvalidUseOfNull);
    return v;
}
// A non-Null argument converted by one of Value's conversions (toDouble, toLong, toBool, ...).
template<typename T> Result<T> givenAs(Args a, std::size_t i, Result<T> (Value::*convert)() const)
{
    auto v = given(a, i);
    if (!v)
        return propagate(v);
    return ((*v).*convert)();
}
inline Result<double> number(Args a, std::size_t i)
{
    return givenAs(a, i, &Value::toDouble);
}
// Whether one of the first `count` arguments is Null (then most string functions answer Null).
inline bool anyNull(Args a, std::size_t count)
{
    for (std::size_t i = 0; i < std::min(count, a.size()); ++i)
        if (a[i].isNull())
            return true;
    return false;
}
// The optional compare argument: vbBinaryCompare (0) or vbTextCompare (1).
inline Result<Qt::CaseSensitivity> compareMode(Args a, std::size_t i)
{
    if (!has(a, i))
        return Qt::CaseSensitive;
    auto mode = whole(a, i);
    if (!mode)
        return propagate(mode);
    if (*mode < 0 || *mode > 2)
        return raise(errors::InvalidCall);
    return *mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}
// A length or count argument (Left's, MidB's): a whole number, never negative.
inline Result<qint32> length(Args a, std::size_t i)
{
    auto n = whole(a, i);
    if (!n)
        return propagate(n);
    if (*n < 0)
        return raise(errors::InvalidCall);
    return *n;
}
// Mid's and MidB's part of a text of `size` units or bytes, from its arguments start (1 the first; below 1
// an invalid call) and the optional length: where it begins (0 the first) and how long it is, cut at the end.
struct Part
{
    qsizetype from;
    qsizetype count;
};
inline Result<Part> midPart(Args a, qsizetype size)
{
    auto start = whole(a, 1);
    if (!start)
        return propagate(start);
    if (*start < 1)
        return raise(errors::InvalidCall);
    const qsizetype from = std::min<qsizetype>(*start - 1, size);
    qsizetype count = size - from;
    if (has(a, 2)) {
        auto n = length(a, 2);
        if (!n)
            return propagate(n);
        count = std::min<qsizetype>(*n, count);
    }
    return Part {from, count};
}
// InStr and InStrB: ([start,] haystack, needle[, compare]), both read by read(args, i) (as text or as
// bytes); the position of needle in haystack from start (1 the first), 0 when it is not there, start when
// needle is empty, Null when either is Null. find(haystack, needle, from, mode) answers an index or -1.
template<typename Read, typename Find> Result<Value> positionOf(Args a, Read read, Find find)
{
    std::size_t first = 0;
    qint32 start = 1;
    if (a.size() >= 3) {
        auto s = whole(a, 0);
        if (!s)
            return propagate(s);
        if (*s < 1)
            return raise(errors::InvalidCall);
        start = *s;
        first = 1;
    }
    if (a.size() < first + 2)
        return raise(errors::WrongArguments);
    if (anyNull(a.subspan(first), 2))
        return Value::null();
    auto haystack = read(a, first);
    if (!haystack)
        return propagate(haystack);
    auto needle = read(a, first + 1);
    if (!needle)
        return propagate(needle);
    auto mode = compareMode(a, first + 2);
    if (!mode)
        return propagate(mode);
    if (start > haystack->size())
        return Value(0);
    if (needle->isEmpty())
        return Value(start);
    return Value(static_cast<int>(find(*haystack, *needle, start - 1, *mode) + 1));
}
inline Result<double> dateArg(Args a, std::size_t i)
{
    return givenAs(a, i, &Value::toDate);
}

} // namespace kiv::vbscript::builtins
