// The conversions (CStr, CInt, CDate, ...) and the tests of a value (IsNumeric, IsEmpty, TypeName, ...).
#include "builtinlibrary.h"
#include "convert.h"

#include <cmath>
#include <limits>

namespace kiv::vbscript::builtins {

namespace {

Result<Value> fCStr(Frame&, Args a)
{
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    return Value(*s);
}
Result<Value> fCInt(Frame&, Args a)
{
    auto n = givenAs(a, 0, &Value::toInteger);
    if (!n)
        return propagate(n);
    return Value::integer(*n);
}
Result<Value> fCLng(Frame&, Args a)
{
    auto n = givenAs(a, 0, &Value::toLong);
    if (!n)
        return propagate(n);
    return Value(static_cast<int>(*n));
}
Result<Value> fCByte(Frame&, Args a)
{
    // True is all bits set: the Byte 255
    if (auto b = arg(a, 0); b && b->type() == VarType::Boolean)
        return Value::byte(b->boolean() ? 255 : 0);
    auto n = givenAs(a, 0, &Value::toLong);
    if (!n)
        return propagate(n);
    if (*n < 0 || *n > 255)
        return raise(errors::Overflow);
    return Value::byte(static_cast<quint8>(*n));
}
Result<Value> fCDbl(Frame&, Args a)
{
    auto d = number(a, 0);
    if (!d)
        return propagate(d);
    return Value(*d);
}
Result<Value> fCSng(Frame&, Args a)
{
    auto d = number(a, 0);
    if (!d)
        return propagate(d);
    if (std::fabs(*d) > std::numeric_limits<float>::max())
        return raise(errors::Overflow);
    return Value::single(static_cast<float>(*d));
}
Result<Value> fCCur(Frame&, Args a)
{
    auto c = givenAs(a, 0, &Value::toCurrency);
    if (!c)
        return propagate(c);
    return Value::currencyUnits(*c);
}
Result<Value> fCBool(Frame&, Args a)
{
    auto b = givenAs(a, 0, &Value::toBool);
    if (!b)
        return propagate(b);
    return Value(*b);
}
Result<Value> fCDate(Frame&, Args a)
{
    auto d = dateArg(a, 0);
    if (!d)
        return propagate(d);
    return Value::date(*d);
}
Result<Value> fIsNumeric(Frame&, Args a)
{
    auto v = a[0].resolved();
    if (!v)
        return Value(false);
    if (v->isEmpty())
        return Value(true);
    if (v->isString())
        return Value(convert::parseNumber(v->string()).has_value());
    return Value(v->isNumeric() && v->type() != VarType::Date);
}
Result<Value> fIsDate(Frame&, Args a)
{
    auto v = a[0].resolved();
    if (!v)
        return Value(false);
    if (v->type() == VarType::Date)
        return Value(true);
    if (v->isString())
        return Value(convert::parseDate(v->string()).has_value());
    return Value(false);
}
Result<Value> fIsEmpty(Frame&, Args a)
{
    // An object stands for its default member's value: Request.Form("missing") is an empty list whose value
    // is Empty. An object without a default member is not Empty.
    if (a[0].isObject()) {
        const auto value = a[0].resolved();
        return Value(value && value->isEmpty());
    }
    return Value(a[0].isEmpty());
}
Result<Value> fIsNull(Frame&, Args a)
{
    return Value(a[0].isNull());
}
Result<Value> fIsObject(Frame&, Args a)
{
    return Value(a[0].isObject());
}
Result<Value> fIsArray(Frame&, Args a)
{
    return Value(a[0].isArray());
}
Result<Value> fTypeName(Frame&, Args a)
{
    return Value(a[0].typeName());
}
Result<Value> fVarType(Frame&, Args a)
{
    return Value::integer(static_cast<qint16>(a[0].varType()));
}

const Builtin conversionLibrary[] = {
    {"cstr", 1, 1, fCStr},           {"cint", 1, 1, fCInt},       {"clng", 1, 1, fCLng},
    {"cdbl", 1, 1, fCDbl},           {"cbool", 1, 1, fCBool},     {"cdate", 1, 1, fCDate},
    {"ccur", 1, 1, fCCur},           {"cbyte", 1, 1, fCByte},     {"csng", 1, 1, fCSng},
    {"isnumeric", 1, 1, fIsNumeric}, {"isempty", 1, 1, fIsEmpty}, {"isnull", 1, 1, fIsNull},
    {"isobject", 1, 1, fIsObject},   {"isarray", 1, 1, fIsArray}, {"isdate", 1, 1, fIsDate},
    {"typename", 1, 1, fTypeName},   {"vartype", 1, 1, fVarType},
};

} // namespace

std::span<const Builtin> conversions()
{
    return conversionLibrary;
}

} // namespace kiv::vbscript::builtins
