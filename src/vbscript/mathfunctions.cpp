// The number functions: Int, Fix, Abs, Round, Sqr, Hex, Rnd and the FormatNumber family.
#include "builtinlibrary.h"
#include "convert.h"
#include "interpreter.h"
#include "localeformat.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kiv::vbscript::builtins {

namespace {

template<bool Floor> Result<Value> fIntFix(Frame&, Args a)
{
    auto v = arg(a, 0);
    if (!v)
        return propagate(v);
    switch (v->type()) {
    case VarType::Null:
        return Value::null();
    case VarType::Empty:
        return Value::integer(0);
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return *v;
    case VarType::Boolean:
        return Value::integer(v->boolean() ? -1 : 0);
    case VarType::Currency: {
        const qint64 units = v->currency();
        qint64 q = units / 10000;
        if (Floor && units < 0 && units % 10000 != 0)
            --q;
        return Value::currencyUnits(q * 10000);
    }
    case VarType::Single:
        return Value::single(Floor ? std::floor(v->singleValue()) : std::trunc(v->singleValue()));
    case VarType::Date:
        return Value::date(Floor ? std::floor(v->dateValue()) : std::trunc(v->dateValue()));
    default: {
        auto d = v->toDouble();
        if (!d)
            return propagate(d);
        return Value(Floor ? std::floor(*d) : std::trunc(*d));
    }
    }
}
Result<Value> fAbs(Frame&, Args a)
{
    auto v = arg(a, 0);
    if (!v)
        return propagate(v);
    switch (v->type()) {
    case VarType::Null:
        return Value::null();
    case VarType::Empty:
        return Value::integer(0);
    case VarType::Integer:
        if (v->integerValue() == -32768)
            return Value(32768);
        return Value::integer(static_cast<qint16>(std::abs(v->integerValue())));
    case VarType::Long:
        if (v->longInt() == std::numeric_limits<qint32>::min())
            return Value(2147483648.0);
        return Value(std::abs(v->longInt()));
    case VarType::Byte:
        return *v;
    case VarType::Boolean:
        return Value::integer(v->boolean() ? 1 : 0);
    case VarType::Currency:
        return Value::currencyUnits(std::abs(v->currency()));
    case VarType::Single:
        return Value::single(std::fabs(v->singleValue()));
    default: {
        auto d = v->toDouble();
        if (!d)
            return propagate(d);
        return Value(std::fabs(*d));
    }
    }
}
Result<Value> fSgn(Frame&, Args a)
{
    auto d = number(a, 0);
    if (!d)
        return propagate(d);
    return Value::integer(static_cast<qint16>(*d > 0 ? 1 : *d < 0 ? -1 : 0));
}
// Sqr, Sin, Exp and the other functions of a Double: Null is an invalid use, a result out of the Double range
// an overflow, and an argument outside the function's domain an invalid call.
template<double (*F)(double), bool (*InDomain)(double)> Result<Value> fReal(Frame&, Args a)
{
    auto d = number(a, 0);
    if (!d)
        return propagate(d);
    if (!InDomain(*d))
        return raise(errors::InvalidCall);
    const double r = F(*d);
    if (!std::isfinite(r))
        return raise(errors::Overflow);
    return Value(r);
}
bool anyNumber(double)
{
    return true;
}
bool notNegative(double d)
{
    return d >= 0;
}
bool positive(double d)
{
    return d > 0;
}
// RGB(red, green, blue): a Long with red in the low byte; a part above 255 counts as 255.
Result<Value> fRgb(Frame&, Args a)
{
    qint32 colour = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        auto part = givenAs(a, i, &Value::toLong);
        if (!part)
            return propagate(part);
        if (*part < 0)
            return raise(errors::InvalidCall);
        colour |= std::min(*part, 255) << (8 * i);
    }
    return Value(static_cast<int>(colour));
}
Result<Value> fRound(Frame&, Args a)
{
    auto v = arg(a, 0);
    if (!v)
        return propagate(v);
    if (v->isNull())
        return Value::null();
    qint32 places = 0;
    if (has(a, 1)) {
        auto p = whole(a, 1);
        if (!p)
            return propagate(p);
        if (*p < 0)
            return raise(errors::InvalidCall);
        places = *p;
    }
    if (v->type() == VarType::Integer || v->type() == VarType::Long || v->type() == VarType::Byte)
        return *v;
    if (v->type() == VarType::Boolean || v->isEmpty())
        return Value::integer(v->boolean() ? -1 : 0);
    if (v->type() == VarType::Currency) {
        if (places >= 4)
            return *v;
        const qint64 unit = static_cast<qint64>(std::pow(10, 4 - places));
        const double r = convert::roundEven(static_cast<double>(v->currency()) / static_cast<double>(unit));
        return Value::currencyUnits(static_cast<qint64>(r) * unit);
    }
    auto d = v->toDouble();
    if (!d)
        return propagate(d);
    const double scale = std::pow(10.0, places);
    // round the decimal digits as written, so 2.675 is not seen as 2.67499999...
    const double scaled = std::stod(QString::number(*d * scale, 'g', 15).toStdString());
    const double r = convert::roundEven(scaled) / scale;
    if (v->type() == VarType::Single)
        return Value::single(static_cast<float>(r));
    return Value(r);
}
Result<Value> fHexOct(Args a, int base)
{
    auto v = arg(a, 0);
    if (!v)
        return propagate(v);
    if (v->isNull())
        return Value::null();
    if (v->isEmpty())
        return Value(u"0"_s);
    auto n = v->toLong();
    if (!n)
        return propagate(n);
    quint32 bits = static_cast<quint32>(*n);
    // the 16-bit subtypes (Integer, Boolean) write their own 16 bits: Hex(-1) is "FFFF", Hex(CLng(-1)) "FFFFFFFF"
    if (*n < 0 && (v->type() == VarType::Integer || v->type() == VarType::Boolean))
        bits &= 0xFFFF;
    return Value(QString::number(bits, base).toUpper());
}
Result<Value> fHex(Frame&, Args a)
{
    return fHexOct(a, 16);
}
Result<Value> fOct(Frame&, Args a)
{
    return fHexOct(a, 8);
}
Result<Value> fRnd(Frame& f, Args a)
{
    if (has(a, 0)) {
        auto d = number(a, 0);
        if (!d)
            return propagate(d);
        if (*d == 0)
            return Value::single(f.run.random.last());
        if (*d < 0)
            return Value::single(f.run.random.restart(static_cast<float>(*d)));
    }
    return Value::single(f.run.random.next());
}

// x >= 0 with `digits` decimals, rounded as the formatting functions round: on the 15 significant digits the
// language keeps of a Double, a half away from zero (Round and CInt round a half to even instead).
QString fixedHalfAwayFromZero(double x, qint32 digits)
{
    const QString written = QString::number(x, 'e', 14); // "d.dddddddddddddde+XX"
    const qsizetype e = written.indexOf(u'e');
    QString mantissa = written.left(e);
    mantissa.remove(1, 1);
    qsizetype whole = written.mid(e + 1).toInt() + 1; // digits before the point
    const qsizetype kept = whole + digits;
    QString out = kept > 0 ? mantissa.left(kept) : QString();
    if (kept >= 0 && kept < mantissa.size() && mantissa[kept] >= u'5') {
        qsizetype i = out.size() - 1;
        for (; i >= 0 && out[i] == u'9'; --i)
            out[i] = u'0';
        if (i >= 0)
            out[i] = QChar(out[i].unicode() + 1);
        else {
            out.prepend(u'1');
            ++whole;
        }
    }
    const qsizetype wanted = std::max<qsizetype>(whole, 0) + digits;
    if (whole < 0)
        out.prepend(QString(-whole, u'0'));
    out = out.leftJustified(wanted, u'0');
    QString integral = out.left(std::max<qsizetype>(whole, 0));
    if (integral.isEmpty())
        integral = u"0"_s;
    return digits > 0 ? integral + u'.' + out.right(digits) : integral;
}

// FormatNumber and its kin, in the run's locale: "1,234.50", "$1,234.50", "12.50%" in the United States,
// "1.234,50", "1.234,50 €", "12,50%" in Germany.
enum class Kind
{
    Number,
    Currency,
    Percent
};
Result<Value> formatted(Args a, Kind kind)
{
    const LocaleFormat& locale = currentLocale();
    const double scale = kind == Kind::Percent ? 100 : 1;
    if (a[0].isNull())
        return raise(errors::TypeMismatch); // a format of nothing is no number to write
    auto d = number(a, 0);
    if (!d)
        return propagate(d);
    qint32 digits = 2;
    if (has(a, 1) && !a[1].isEmpty()) {
        auto n = whole(a, 1);
        if (!n)
            return propagate(n);
        digits = *n < 0 ? 2 : *n;
    }
    if (digits > 255)
        return raise(errors::InvalidCall);
    auto tristate = [&](std::size_t i, bool fallback) -> Result<bool> {
        if (!has(a, i) || a[i].isEmpty())
            return fallback;
        auto n = whole(a, i);
        if (!n)
            return propagate(n);
        return *n == -2 ? fallback : *n != 0;
    };
    auto leading = tristate(2, true);
    if (!leading)
        return propagate(leading);
    auto parens = tristate(3, kind == Kind::Currency && locale.parenthesesForNegativeMoney);
    if (!parens)
        return propagate(parens);
    auto group = tristate(4, true);
    if (!group)
        return propagate(group);
    if (!std::isfinite(*d * scale))
        return raise(errors::Overflow);
    QString body = fixedHalfAwayFromZero(std::fabs(*d * scale), digits);
    const bool negative
        = *d < 0 && std::any_of(body.cbegin(), body.cend(), [](QChar c) { return c > u'0' && c <= u'9'; });
    if (!*leading && body.startsWith(u"0."_s))
        body.remove(0, 1);
    qsizetype point = body.indexOf(u'.');
    if (point >= 0)
        body[point] = locale.decimal;
    if (*group) {
        if (point < 0)
            point = body.size();
        for (qsizetype i = point - 3; i > 0; i -= 3)
            body.insert(i, locale.group);
    }
    if (kind == Kind::Percent)
        body += u'%';
    else if (kind == Kind::Currency && locale.money == LocaleFormat::Money::Before)
        body = locale.currency + body;
    else if (kind == Kind::Currency && locale.money == LocaleFormat::Money::BeforeSpace)
        body = locale.currency + u' ' + body;
    else if (kind == Kind::Currency)
        body = body + u' ' + locale.currency;
    if (negative)
        body = *parens ? QString(u'(' + body + u')') : QString(u'-' + body);
    return Value(body);
}
Result<Value> fFormatNumber(Frame&, Args a)
{
    return formatted(a, Kind::Number);
}
Result<Value> fFormatCurrency(Frame&, Args a)
{
    return formatted(a, Kind::Currency);
}
Result<Value> fFormatPercent(Frame&, Args a)
{
    return formatted(a, Kind::Percent);
}

const Builtin mathLibrary[] = {
    {"int", 1, 1, fIntFix<true>},
    {"fix", 1, 1, fIntFix<false>},
    {"abs", 1, 1, fAbs},
    {"round", 1, 2, fRound},
    {"sgn", 1, 1, fSgn},
    {"sqr", 1, 1, fReal<+[](double d) { return std::sqrt(d); }, notNegative>},
    {"sin", 1, 1, fReal<+[](double d) { return std::sin(d); }, anyNumber>},
    {"cos", 1, 1, fReal<+[](double d) { return std::cos(d); }, anyNumber>},
    {"tan", 1, 1, fReal<+[](double d) { return std::tan(d); }, anyNumber>},
    {"atn", 1, 1, fReal<+[](double d) { return std::atan(d); }, anyNumber>},
    {"exp", 1, 1, fReal<+[](double d) { return std::exp(d); }, anyNumber>},
    {"log", 1, 1, fReal<+[](double d) { return std::log(d); }, positive>},
    {"rgb", 3, 3, fRgb},
    {"hex", 1, 1, fHex},
    {"oct", 1, 1, fOct},
    {"formatnumber", 1, 5, fFormatNumber},
    {"formatcurrency", 1, 5, fFormatCurrency},
    {"formatpercent", 1, 5, fFormatPercent},
    {"rnd", 0, 1, fRnd},
};

} // namespace

std::span<const Builtin> maths()
{
    return mathLibrary;
}

} // namespace kiv::vbscript::builtins
