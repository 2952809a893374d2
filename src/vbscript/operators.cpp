#include "operators.h"

#include "bytestring.h"
#include "convert.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

// `apply` over both operands as Double, or the first one's conversion error.
template<typename Apply> Result<Value> onDoubles(const Value& a, const Value& b, Apply apply)
{
    auto x = a.toDouble();
    if (!x)
        return propagate(x);
    auto y = b.toDouble();
    if (!y)
        return propagate(y);
    return apply(*x, *y);
}

__extension__ using Wide = __int128; // the product of two Currency values before it is scaled back

// The precision order of the arithmetic result: the wider operand decides.
enum Rank
{
    RByte,
    RInteger,
    RLong,
    RSingle,
    RDouble,
    RCurrency,
    RDate
};

std::optional<Rank> rankOf(VarType type)
{
    switch (type) {
    case VarType::Byte:
        return RByte;
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
        return RInteger;
    case VarType::Long:
        return RLong;
    case VarType::Single:
        return RSingle;
    case VarType::Double:
    case VarType::String:
        return RDouble;
    case VarType::Currency:
        return RCurrency;
    case VarType::Date:
        return RDate;
    default:
        return std::nullopt;
    }
}

qint64 wholeOf(const Value& v)
{
    switch (v.type()) {
    case VarType::Byte:
        return v.byteValue();
    case VarType::Boolean:
        return v.boolean() ? -1 : 0;
    case VarType::Integer:
        return v.integerValue();
    case VarType::Long:
        return v.longInt();
    default:
        return 0;
    }
}

// An integer result in the narrowest of the base subtype and the wider ones that holds it.
Value fitWhole(qint64 r, Rank base)
{
    if (base == RByte && r >= 0 && r <= 255)
        return Value::byte(static_cast<quint8>(r));
    if (base <= RInteger && r >= -32768 && r <= 32767)
        return Value::integer(static_cast<qint16>(r));
    if (r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())
        return Value(static_cast<int>(r));
    return Value(static_cast<double>(r));
}

Result<Value> checkedDouble(double d)
{
    if (!std::isfinite(d))
        return raise(errors::Overflow);
    return Value(d);
}

Result<Value> arithmetic(Op op, const Value& a, const Value& b)
{
    const auto ra = rankOf(a.type()), rb = rankOf(b.type());
    if (!ra || !rb)
        return raise(errors::TypeMismatch);
    Rank rank = std::max(*ra, *rb);
    if ((*ra == RSingle && *rb == RLong) || (*ra == RLong && *rb == RSingle))
        rank = RDouble;
    if (rank == RDate && op == Op::Mul)
        rank = RDouble;
    switch (rank) {
    case RByte:
    case RInteger:
    case RLong: {
        const qint64 x = wholeOf(a), y = wholeOf(b);
        const qint64 r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return fitWhole(r, rank);
    }
    case RSingle: {
        auto x = a.toDouble(), y = b.toDouble();
        if (!x || !y)
            return raise(errors::TypeMismatch);
        const double r = op == Op::Add ? *x + *y : op == Op::Sub ? *x - *y : *x * *y;
        if (!std::isfinite(r) || std::fabs(r) > std::numeric_limits<float>::max())
            return raise(errors::Overflow);
        return Value::single(static_cast<float>(r));
    }
    case RDouble:
        return onDoubles(a, b, [op](double x, double y) {
            return checkedDouble(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
        });
    case RCurrency: {
        auto x = a.toCurrency();
        if (!x)
            return propagate(x);
        auto y = b.toCurrency();
        if (!y)
            return propagate(y);
        qint64 r = 0;
        if (op == Op::Add) {
            if (__builtin_add_overflow(*x, *y, &r))
                return raise(errors::Overflow);
        } else if (op == Op::Sub) {
            if (__builtin_sub_overflow(*x, *y, &r))
                return raise(errors::Overflow);
        } else {
            const Wide product = static_cast<Wide>(*x) * *y;
            // round half to even at the fourth decimal
            Wide quotient = product / 10000, remainder = product % 10000;
            if (remainder < 0) {
                remainder += 10000;
                quotient -= 1;
            }
            if (remainder > 5000 || (remainder == 5000 && (quotient & 1) != 0))
                ++quotient;
            if (quotient > std::numeric_limits<qint64>::max() || quotient < std::numeric_limits<qint64>::min())
                return raise(errors::Overflow);
            r = static_cast<qint64>(quotient);
        }
        return Value::currencyUnits(r);
    }
    case RDate:
        return onDoubles(a, b, [&](double x, double y) -> Result<Value> {
            const double r = op == Op::Add ? x + y : x - y;
            if (op == Op::Sub && a.type() == VarType::Date && b.type() == VarType::Date)
                return Value(r);
            if (!convert::validOleDate(r))
                return raise(errors::Overflow);
            return Value::date(r);
        });
    }
    return raise(errors::TypeMismatch);
}

bool isWholeRank(VarType t)
{
    return t == VarType::Byte || t == VarType::Integer || t == VarType::Long || t == VarType::Boolean
        || t == VarType::Empty;
}

Result<Value> integerDivision(Op op, const Value& a, const Value& b)
{
    auto x = wholeNumber(a);
    if (!x)
        return propagate(x);
    auto y = wholeNumber(b);
    if (!y)
        return propagate(y);
    if (*y == 0)
        return raise(errors::DivisionByZero);
    const qint64 r = op == Op::IntDiv ? static_cast<qint64>(*x) / *y : static_cast<qint64>(*x) % *y;
    Rank rank = RLong;
    if (a.type() == VarType::Byte && b.type() == VarType::Byte)
        rank = RByte;
    else if (rankOf(a.type()) <= RInteger && rankOf(b.type()) <= RInteger && a.type() != VarType::String
             && b.type() != VarType::String)
        rank = RInteger;
    if (rank == RLong && (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()))
        return raise(errors::Overflow);
    return fitWhole(r, rank);
}

// "True"/"False" text counts as a Boolean in the logical operators; other text must be a number.
Result<Value> logicalOperand(const Value& v)
{
    if (v.type() == VarType::String) {
        auto b = v.toBool();
        if (!b)
            return propagate(b);
        if (!convert::parseNumber(v.string()))
            return Value(*b);
        auto n = wholeNumber(v);
        if (!n)
            return propagate(n);
        return Value(static_cast<int>(*n));
    }
    return v;
}

Result<Value> logical(Op op, const Value& aIn, const Value& bIn)
{
    auto ar = logicalOperand(aIn);
    if (!ar)
        return ar;
    auto br = logicalOperand(bIn);
    if (!br)
        return br;
    const Value &a = *ar, &b = *br;
    if (a.isNull() || b.isNull()) {
        const Value& other = a.isNull() ? b : a;
        if (other.isNull())
            return Value::null();
        auto o = other.isEmpty() ? Result<qint32>(0) : wholeNumber(other);
        if (!o)
            return propagate(o);
        if (op == Op::And && *o == 0)
            return other.isEmpty() ? Value::integer(0) : other;
        if (op == Op::Or && *o == -1)
            return other;
        if (op == Op::Imp) {
            if (a.isNull())
                return *o == -1 ? Value(true) : Value::null();
            return *o == 0 ? Value(true) : Value::null();
        }
        return Value::null();
    }
    auto x = wholeNumber(a);
    if (!x)
        return propagate(x);
    auto y = wholeNumber(b);
    if (!y)
        return propagate(y);
    qint32 r = 0;
    switch (op) {
    case Op::And:
        r = *x & *y;
        break;
    case Op::Or:
        r = *x | *y;
        break;
    case Op::Xor:
        r = *x ^ *y;
        break;
    case Op::Eqv:
        r = ~(*x ^ *y);
        break;
    default:
        r = ~*x | *y;
        break;
    }
    if (a.type() == VarType::Boolean && b.type() == VarType::Boolean)
        return Value(r != 0);
    if (a.type() == VarType::Byte && b.type() == VarType::Byte)
        return Value::byte(static_cast<quint8>(r));
    if (isWholeRank(a.type()) && isWholeRank(b.type()) && a.type() != VarType::Long && b.type() != VarType::Long)
        return Value::integer(static_cast<qint16>(r));
    return Value(static_cast<int>(r));
}

// The arithmetic operators once neither operand is Null.
Result<Value> arithmeticOperator(Op op, const Value& a, const Value& b)
{
    switch (op) {
    case Op::Add:
        if (a.isString() && b.isString())
            return Value(a.string() + b.string());
        if (a.isEmpty() && b.isString())
            return b;
        if (b.isEmpty() && a.isString())
            return a;
        return arithmetic(op, a, b);
    case Op::Sub:
    case Op::Mul:
        return arithmetic(op, a, b);
    case Op::Div:
        return onDoubles(a, b, [](double x, double y) -> Result<Value> {
            if (y == 0)
                return raise(x == 0 ? errors::Overflow : errors::DivisionByZero);
            return checkedDouble(x / y);
        });
    case Op::IntDiv:
    case Op::Mod:
        return integerDivision(op, a, b);
    default: // Op::Pow
        return onDoubles(a, b, [](double x, double y) -> Result<Value> {
            if ((x < 0 && std::trunc(y) != y) || (x == 0 && y < 0))
                return raise(errors::InvalidCall);
            return checkedDouble(std::pow(x, y));
        });
    }
}

} // namespace

Result<qint32> wholeNumber(const Value& a)
{
    if (a.isNull())
        return raise(errors::InvalidUseOfNull);
    return a.toLong();
}

Result<std::optional<int>> compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return std::optional<int>();
    if (a.isArray() || b.isArray() || a.isObject() || b.isObject())
        return raise(errors::TypeMismatch);
    auto sign = [](auto x, auto y) { return std::optional<int>(x < y ? -1 : x > y ? 1 : 0); };
    const bool sa = a.isString(), sb = b.isString();
    if (sa || sb) {
        if (sa && sb) {
            const int c = a.string().compare(b.string(), Qt::CaseSensitive);
            return sign(c, 0);
        }
        if (a.isEmpty() || b.isEmpty()) {
            const int c = (sa ? a.string() : QString()).compare(sb ? b.string() : QString(), Qt::CaseSensitive);
            return sign(c, 0);
        }
        return std::optional<int>(sa ? 1 : -1); // a number is less than a string
    }
    if (isWholeRank(a.type()) && isWholeRank(b.type()))
        return sign(wholeOf(a), wholeOf(b));
    if (a.type() == VarType::Currency && b.type() == VarType::Currency)
        return sign(a.currency(), b.currency());
    auto x = a.toDouble(), y = b.toDouble();
    if (!x || !y)
        return raise(errors::TypeMismatch);
    // a Single against a Double compares at the Single's precision: CSng(0.001 * 0.001) = 0.000001
    if ((a.type() == VarType::Single && b.type() == VarType::Double)
        || (a.type() == VarType::Double && b.type() == VarType::Single))
        return sign(static_cast<float>(*x), static_cast<float>(*y));
    return sign(*x, *y);
}

Result<Value> applyBinary(Op op, const Value& a, const Value& b)
{
    switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::IntDiv:
    case Op::Mod:
    case Op::Pow:
        if (a.isNull() || b.isNull())
            return Value::null();
        return arithmeticOperator(op, a, b);
    case Op::Concat: {
        if (a.isNull() && b.isNull())
            return Value::null();
        auto x = a.isNull() ? Result<QString>(QString()) : a.toString();
        if (!x)
            return propagate(x);
        auto y = b.isNull() ? Result<QString>(QString()) : b.toString();
        if (!y)
            return propagate(y);
        return joinedStrings(*x, a.oddByte(), *y, b.oddByte());
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
        auto c = compareValues(a, b);
        if (!c)
            return propagate(c);
        if (!*c)
            return Value::null();
        const int r = **c;
        switch (op) {
        case Op::Eq:
            return Value(r == 0);
        case Op::Ne:
            return Value(r != 0);
        case Op::Lt:
            return Value(r < 0);
        case Op::Gt:
            return Value(r > 0);
        case Op::Le:
            return Value(r <= 0);
        default:
            return Value(r >= 0);
        }
    }
    case Op::Is:
        if (!a.isObject() || !b.isObject())
            return raise(errors::ObjectRequired);
        return Value(a.object() == b.object());
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp:
        return logical(op, a, b);
    default:
        return raise(errors::SyntaxError);
    }
}

Result<Value> applyUnary(Op op, const Value& a)
{
    if (a.isNull())
        return Value::null();
    if (op == Op::Not) {
        auto v = logicalOperand(a);
        if (!v)
            return v;
        switch (v->type()) {
        case VarType::Boolean:
            return Value(!v->boolean());
        case VarType::Empty:
            return Value::integer(-1);
        case VarType::Byte:
            return Value::byte(static_cast<quint8>(~v->byteValue()));
        case VarType::Integer:
            return Value::integer(static_cast<qint16>(~v->integerValue()));
        default: {
            auto n = wholeNumber(*v);
            if (!n)
                return propagate(n);
            return Value(static_cast<int>(~*n));
        }
        }
    }
    switch (a.type()) {
    case VarType::Empty:
        return Value::integer(0);
    case VarType::Boolean:
        return Value::integer(a.boolean() ? 1 : 0);
    case VarType::Byte:
        return Value::integer(static_cast<qint16>(-a.byteValue()));
    case VarType::Integer:
        return fitWhole(-static_cast<qint64>(a.integerValue()), RInteger);
    case VarType::Long:
        return fitWhole(-static_cast<qint64>(a.longInt()), RLong);
    case VarType::Single:
        return Value::single(-a.singleValue());
    case VarType::Currency:
        if (a.currency() == std::numeric_limits<qint64>::min())
            return raise(errors::Overflow);
        return Value::currencyUnits(-a.currency());
    case VarType::Date:
        return Value::date(-a.dateValue());
    case VarType::Double:
    case VarType::String: {
        auto d = a.toDouble();
        if (!d)
            return propagate(d);
        return Value(-*d);
    }
    default:
        return raise(errors::TypeMismatch);
    }
}

} // namespace kiv::vbscript
