#include "builtins.h"

#include "convert.h"
#include "operators.h"
#include "runtime.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

using Args = std::span<Value>;

// NOLINTBEGIN(bugprone-macro-parentheses): name is a declarator, which parentheses would break.
#define VB_TRY(name, expr)                                                                                             \
    auto name##_result = (expr);                                                                                       \
    if (!name##_result)                                                                                                \
        return std::unexpected(std::move(name##_result.error()));                                                      \
    auto& name = *name##_result
// NOLINTEND(bugprone-macro-parentheses)

Result<Value> arg(Args a, std::size_t i)
{
    return a[i].resolved();
}
Result<QString> text(Args a, std::size_t i)
{
    VB_TRY(v, arg(a, i));
    return v.toString();
}
Result<qint32> whole(Args a, std::size_t i)
{
    VB_TRY(v, arg(a, i));
    return wholeNumber(v);
}
// An argument that may not be Null.
Result<Value> given(Args a, std::size_t i)
{
    auto v = arg(a, i);
    if (v && v->isNull())
        return raise(errors::InvalidUseOfNull);
    return v;
}
Result<double> number(Args a, std::size_t i)
{
    VB_TRY(v, given(a, i));
    return v.toDouble();
}
bool anyNull(Args a, std::size_t count)
{
    for (std::size_t i = 0; i < std::min(count, a.size()); ++i)
        if (a[i].isNull())
            return true;
    return false;
}
Result<Qt::CaseSensitivity> compareMode(Args a, std::size_t i)
{
    if (a.size() <= i)
        return Qt::CaseSensitive;
    VB_TRY(mode, whole(a, i));
    if (mode < 0 || mode > 2)
        return raise(errors::InvalidCall);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}
Result<double> dateArg(Args a, std::size_t i)
{
    VB_TRY(v, given(a, i));
    return v.toDate();
}

// ---- strings -------------------------------------------------------------------------------------------
Result<Value> fLen(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    return Value(static_cast<int>(s.size()));
}
// Left and Right: Null stays Null, a negative length is an invalid call.
Result<Value> edge(Args a, bool fromLeft)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    VB_TRY(n, whole(a, 1));
    if (n < 0)
        return raise(errors::InvalidCall);
    return Value(fromLeft ? s.left(n) : s.right(n));
}
Result<Value> fLeft(Frame&, Args a)
{
    return edge(a, true);
}
Result<Value> fRight(Frame&, Args a)
{
    return edge(a, false);
}
Result<Value> fMid(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    VB_TRY(start, whole(a, 1));
    if (start < 1)
        return raise(errors::InvalidCall);
    qint32 length = -1;
    if (a.size() > 2) {
        VB_TRY(l, whole(a, 2));
        if (l < 0)
            return raise(errors::InvalidCall);
        length = l;
    }
    return Value(s.mid(start - 1, length));
}
Result<Value> fInStr(Frame&, Args a)
{
    std::size_t first = 0;
    qint32 start = 1;
    if (a.size() >= 3) {
        VB_TRY(s, whole(a, 0));
        if (s < 1)
            return raise(errors::InvalidCall);
        start = s;
        first = 1;
    }
    if (a.size() < first + 2)
        return raise(errors::WrongArguments);
    if (anyNull(a.subspan(first), 2))
        return Value::null();
    VB_TRY(haystack, text(a, first));
    VB_TRY(needle, text(a, first + 1));
    VB_TRY(mode, compareMode(a, first + 2));
    if (start > haystack.size())
        return Value(0);
    if (needle.isEmpty())
        return Value(start);
    return Value(static_cast<int>(haystack.indexOf(needle, start - 1, mode) + 1));
}
Result<Value> fInStrRev(Frame&, Args a)
{
    if (anyNull(a, 2))
        return Value::null();
    VB_TRY(haystack, text(a, 0));
    VB_TRY(needle, text(a, 1));
    qint32 start = -1;
    if (a.size() > 2) {
        VB_TRY(s, whole(a, 2));
        if (s == 0 || s < -1)
            return raise(errors::InvalidCall);
        start = s;
    }
    VB_TRY(mode, compareMode(a, 3));
    if (start == -1)
        start = static_cast<qint32>(haystack.size());
    if (start > haystack.size())
        return Value(0);
    if (needle.isEmpty())
        return Value(start);
    const qsizetype from = start - needle.size();
    if (from < 0)
        return Value(0);
    return Value(static_cast<int>(haystack.lastIndexOf(needle, from, mode) + 1));
}
Result<Value> fReplace(Frame& f, Args a)
{
    if (anyNull(a, 3))
        return Value::null();
    VB_TRY(s, text(a, 0));
    VB_TRY(find, text(a, 1));
    VB_TRY(with, text(a, 2));
    qint32 start = 1, count = -1;
    if (a.size() > 3) {
        VB_TRY(v, whole(a, 3));
        start = v;
    }
    if (a.size() > 4) {
        VB_TRY(v, whole(a, 4));
        count = v;
    }
    VB_TRY(mode, compareMode(a, 5));
    if (start < 1 || count < -1)
        return raise(errors::InvalidCall);
    // the answer begins at `start`, as the reference says
    QString rest = s.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return Value(rest);
    QString out;
    qsizetype at = 0;
    for (qint32 done = 0; count < 0 || done < count; ++done) {
        const qsizetype hit = rest.indexOf(find, at, mode);
        if (hit < 0)
            break;
        out += QStringView(rest).mid(at, hit - at);
        out += with;
        at = hit + find.size();
        if (auto ok = f.run.checkSize(out.size() * 2); !ok)
            return std::unexpected(ok.error());
    }
    out += QStringView(rest).mid(at);
    return Value(out);
}
QString trimmed(const QString& s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    while (left && b < e && s[b] == u' ')
        ++b;
    while (right && e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}
template<bool L, bool R> Result<Value> fTrim(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    return Value(trimmed(s, L, R));
}
template<bool Upper> Result<Value> fCase(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    return Value(Upper ? s.toUpper() : s.toLower());
}
Result<Value> fSpace(Frame& f, Args a)
{
    VB_TRY(n, whole(a, 0));
    if (n < 0)
        return raise(errors::InvalidCall);
    if (auto ok = f.run.checkSize(static_cast<qint64>(n) * 2); !ok)
        return std::unexpected(ok.error());
    return Value(QString(n, u' '));
}
QStringDecoder ansiDecoder()
{
    return QStringDecoder("windows-1252");
}
Result<Value> fChr(Frame&, Args a)
{
    VB_TRY(n, whole(a, 0));
    if (n < 0 || n > 255)
        return raise(errors::InvalidCall);
    if (n < 128)
        return Value(QString(QChar(n)));
    // the page's characters are in the ANSI code page
    const char byte = static_cast<char>(n);
    auto decoder = ansiDecoder();
    return Value(QString(decoder(QByteArrayView(&byte, 1))));
}
Result<Value> fAsc(Frame&, Args a)
{
    VB_TRY(s, text(a, 0));
    if (s.isEmpty())
        return raise(errors::InvalidCall);
    const QChar c = s[0];
    if (c.unicode() < 128)
        return Value::integer(static_cast<qint16>(c.unicode()));
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder(QStringView(&c, 1));
    if (encoder.hasError() || bytes.size() != 1)
        return Value::integer(static_cast<qint16>(u'?'));
    return Value::integer(static_cast<qint16>(static_cast<quint8>(bytes[0])));
}
Result<Value> fString(Frame& f, Args a)
{
    if (a[1].isNull())
        return Value::null();
    VB_TRY(n, whole(a, 0));
    if (n < 0)
        return raise(errors::InvalidCall);
    VB_TRY(c, arg(a, 1));
    QChar ch;
    if (c.isString()) {
        if (c.string().isEmpty())
            return raise(errors::InvalidCall);
        ch = c.string()[0];
    } else {
        VB_TRY(code, wholeNumber(c));
        Value codeValue(static_cast<int>(((code % 256) + 256) % 256));
        VB_TRY(chr, fChr(f, std::span<Value>(&codeValue, 1)));
        ch = chr.string()[0];
    }
    if (auto ok = f.run.checkSize(static_cast<qint64>(n) * 2); !ok)
        return std::unexpected(ok.error());
    return Value(QString(n, ch));
}
Result<Value> fStrComp(Frame&, Args a)
{
    if (anyNull(a, 2))
        return Value::null();
    VB_TRY(x, text(a, 0));
    VB_TRY(y, text(a, 1));
    VB_TRY(mode, compareMode(a, 2));
    const int c = x.compare(y, mode);
    return Value::integer(static_cast<qint16>(c < 0 ? -1 : c > 0 ? 1 : 0));
}
Result<Value> fStrReverse(Frame&, Args a)
{
    VB_TRY(s, text(a, 0));
    std::reverse(s.begin(), s.end());
    return Value(s);
}
Result<Value> fSplit(Frame& f, Args a)
{
    VB_TRY(s, text(a, 0));
    QString delimiter = u" "_s;
    if (a.size() > 1) {
        VB_TRY(d, text(a, 1));
        delimiter = d;
    }
    qint32 limit = -1;
    if (a.size() > 2) {
        VB_TRY(l, whole(a, 2));
        limit = l;
    }
    VB_TRY(mode, compareMode(a, 3));
    std::vector<Value> parts;
    if (!s.isEmpty()) {
        if (delimiter.isEmpty()) {
            parts.emplace_back(s);
        } else {
            qsizetype at = 0;
            for (;;) {
                if (limit > 0 && static_cast<qint32>(parts.size()) == limit - 1)
                    break;
                const qsizetype hit = s.indexOf(delimiter, at, mode);
                if (hit < 0)
                    break;
                parts.emplace_back(s.mid(at, hit - at));
                at = hit + delimiter.size();
            }
            parts.emplace_back(s.mid(at));
        }
    }
    if (auto ok = f.run.checkSize(static_cast<qint64>(parts.size() * sizeof(Value) + s.size() * 2)); !ok)
        return std::unexpected(ok.error());
    return Value::array(std::move(parts));
}
Result<const ArrayData*> oneDimension(const Value& v)
{
    if (!v.isArray())
        return raise(errors::TypeMismatch);
    if (v.arrayData()->upper.size() != 1)
        return raise(errors::SubscriptOutOfRange);
    return v.arrayData().get();
}
Result<Value> fJoin(Frame&, Args a)
{
    VB_TRY(list, oneDimension(a[0]));
    QString delimiter = u" "_s;
    if (a.size() > 1) {
        VB_TRY(d, text(a, 1));
        delimiter = d;
    }
    QString out;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (i > 0)
            out += delimiter;
        VB_TRY(s, list->items[i].isNull() ? Result<QString>(QString()) : list->items[i].toString());
        out += s;
    }
    return Value(out);
}
Result<Value> fFilter(Frame&, Args a)
{
    VB_TRY(list, oneDimension(a[0]));
    VB_TRY(match, text(a, 1));
    bool include = true;
    if (a.size() > 2) {
        VB_TRY(inc, arg(a, 2));
        VB_TRY(b, inc.toBool());
        include = b;
    }
    VB_TRY(mode, compareMode(a, 3));
    std::vector<Value> kept;
    for (const Value& item : list->items) {
        VB_TRY(s, item.toString());
        if (s.contains(match, mode) == include)
            kept.emplace_back(s);
    }
    return Value::array(std::move(kept));
}
Result<Value> fEscape(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    QString out;
    static const QString plain = u"@*_+-./"_s;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u < 128 && (c.isLetterOrNumber())) || plain.contains(c))
            out += c;
        else if (u < 256)
            out += u'%' + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += u"%u"_s + QString::number(u, 16).toUpper().rightJustified(4, u'0');
    }
    return Value(out);
}
Result<Value> fUnescape(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(s, text(a, 0));
    QString out;
    qsizetype i = 0;
    // %uXXXX or %XX: appends the character the hex digits from `from` stand for and moves past them
    auto decoded = [&](qsizetype from, qsizetype digits) {
        if (from + digits > s.size())
            return false;
        bool ok = false;
        const ushort u = QStringView(s).mid(from, digits).toUShort(&ok, 16);
        if (ok) {
            out += QChar(u);
            i = from + digits - 1;
        }
        return ok;
    };
    for (; i < s.size(); ++i) {
        if (s[i] == u'%' && ((i + 1 < s.size() && s[i + 1] == u'u' && decoded(i + 2, 4)) || decoded(i + 1, 2)))
            continue;
        out += s[i];
    }
    return Value(out);
}

// ---- conversions and tests -------------------------------------------------------------------------------
Result<Value> fCStr(Frame&, Args a)
{
    VB_TRY(s, text(a, 0));
    return Value(s);
}
Result<Value> fCInt(Frame&, Args a)
{
    VB_TRY(v, given(a, 0));
    VB_TRY(n, v.toInteger());
    return Value::integer(n);
}
Result<Value> fCLng(Frame&, Args a)
{
    VB_TRY(v, given(a, 0));
    VB_TRY(n, v.toLong());
    return Value(static_cast<int>(n));
}
Result<Value> fCByte(Frame&, Args a)
{
    VB_TRY(v, given(a, 0));
    VB_TRY(n, v.toLong());
    if (n < 0 || n > 255)
        return raise(errors::Overflow);
    return Value::byte(static_cast<quint8>(n));
}
Result<Value> fCDbl(Frame&, Args a)
{
    VB_TRY(d, number(a, 0));
    return Value(d);
}
Result<Value> fCSng(Frame&, Args a)
{
    VB_TRY(d, number(a, 0));
    if (std::fabs(d) > std::numeric_limits<float>::max())
        return raise(errors::Overflow);
    return Value::single(static_cast<float>(d));
}
Result<Value> fCCur(Frame&, Args a)
{
    VB_TRY(v, given(a, 0));
    VB_TRY(c, v.toCurrency());
    return Value::currencyUnits(c);
}
Result<Value> fCBool(Frame&, Args a)
{
    VB_TRY(v, given(a, 0));
    VB_TRY(b, v.toBool());
    return Value(b);
}
Result<Value> fCDate(Frame&, Args a)
{
    VB_TRY(d, dateArg(a, 0));
    return Value::date(d);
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

// ---- numbers -------------------------------------------------------------------------------------------
template<bool Floor> Result<Value> fIntFix(Frame&, Args a)
{
    VB_TRY(v, arg(a, 0));
    switch (v.type()) {
    case VarType::Null:
        return Value::null();
    case VarType::Empty:
        return Value::integer(0);
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
        return v;
    case VarType::Boolean:
        return Value::integer(v.boolean() ? -1 : 0);
    case VarType::Currency: {
        const qint64 units = v.currency();
        qint64 q = units / 10000;
        if (Floor && units < 0 && units % 10000 != 0)
            --q;
        return Value::currencyUnits(q * 10000);
    }
    case VarType::Single:
        return Value::single(Floor ? std::floor(v.singleValue()) : std::trunc(v.singleValue()));
    case VarType::Date:
        return Value::date(Floor ? std::floor(v.dateValue()) : std::trunc(v.dateValue()));
    default: {
        VB_TRY(d, v.toDouble());
        return Value(Floor ? std::floor(d) : std::trunc(d));
    }
    }
}
Result<Value> fAbs(Frame&, Args a)
{
    VB_TRY(v, arg(a, 0));
    switch (v.type()) {
    case VarType::Null:
        return Value::null();
    case VarType::Empty:
        return Value::integer(0);
    case VarType::Integer:
        if (v.integerValue() == -32768)
            return Value(32768);
        return Value::integer(static_cast<qint16>(std::abs(v.integerValue())));
    case VarType::Long:
        if (v.longInt() == std::numeric_limits<qint32>::min())
            return Value(2147483648.0);
        return Value(std::abs(v.longInt()));
    case VarType::Byte:
        return v;
    case VarType::Boolean:
        return Value::integer(v.boolean() ? 1 : 0);
    case VarType::Currency:
        return Value::currencyUnits(std::abs(v.currency()));
    case VarType::Single:
        return Value::single(std::fabs(v.singleValue()));
    default: {
        VB_TRY(d, v.toDouble());
        return Value(std::fabs(d));
    }
    }
}
Result<Value> fSgn(Frame&, Args a)
{
    VB_TRY(v, arg(a, 0));
    if (v.isNull())
        return Value::null();
    VB_TRY(d, v.toDouble());
    return Value::integer(static_cast<qint16>(d > 0 ? 1 : d < 0 ? -1 : 0));
}
Result<Value> fSqr(Frame&, Args a)
{
    VB_TRY(d, number(a, 0));
    if (d < 0)
        return raise(errors::InvalidCall);
    return Value(std::sqrt(d));
}
Result<Value> fRound(Frame&, Args a)
{
    VB_TRY(v, arg(a, 0));
    if (v.isNull())
        return Value::null();
    qint32 places = 0;
    if (a.size() > 1) {
        VB_TRY(p, whole(a, 1));
        if (p < 0)
            return raise(errors::InvalidCall);
        places = p;
    }
    if (v.type() == VarType::Integer || v.type() == VarType::Long || v.type() == VarType::Byte)
        return v;
    if (v.type() == VarType::Currency) {
        if (places >= 4)
            return v;
        const qint64 unit = static_cast<qint64>(std::pow(10, 4 - places));
        const double r = convert::roundEven(static_cast<double>(v.currency()) / static_cast<double>(unit));
        return Value::currencyUnits(static_cast<qint64>(r) * unit);
    }
    VB_TRY(d, v.toDouble());
    const double scale = std::pow(10.0, places);
    // round the decimal digits as written, so 2.675 is not seen as 2.67499999...
    const double scaled = std::stod(QString::number(d * scale, 'g', 15).toStdString());
    const double r = convert::roundEven(scaled) / scale;
    if (v.type() == VarType::Single)
        return Value::single(static_cast<float>(r));
    return Value(r);
}
Result<Value> fHexOct(Args a, int base)
{
    VB_TRY(v, arg(a, 0));
    if (v.isNull())
        return Value::null();
    if (v.isEmpty())
        return Value(u"0"_s);
    VB_TRY(n, v.toLong());
    quint32 bits = static_cast<quint32>(n);
    if (n < 0 && n >= -32768 && (v.type() == VarType::Integer || v.type() == VarType::Byte))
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
    if (!a.empty()) {
        VB_TRY(d, number(a, 0));
        if (d == 0)
            return Value::single(f.run.lastRandom);
        if (d < 0)
            f.run.random.seed(static_cast<quint32>(static_cast<qint64>(d * 1000)));
    }
    f.run.lastRandom = static_cast<float>(std::generate_canonical<double, 24>(f.run.random));
    if (f.run.lastRandom >= 1.0f)
        f.run.lastRandom = 0;
    return Value::single(f.run.lastRandom);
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

// FormatNumber and its kin, in the United States style: "1,234.50", "$1,234.50", "12.50%".
Result<Value> formatted(Args a, const QString& prefix, const QString& suffix, double scale)
{
    VB_TRY(d, number(a, 0));
    qint32 digits = 2;
    if (a.size() > 1 && !a[1].isEmpty()) {
        VB_TRY(n, whole(a, 1));
        digits = n < 0 ? 2 : n;
    }
    if (digits > 255)
        return raise(errors::InvalidCall);
    auto tristate = [&](std::size_t i, bool fallback) -> Result<bool> {
        if (a.size() <= i || a[i].isEmpty())
            return fallback;
        VB_TRY(n, whole(a, i));
        return n == -2 ? fallback : n != 0;
    };
    VB_TRY(leading, tristate(2, true));
    VB_TRY(parens, tristate(3, prefix == u"$"_s));
    VB_TRY(group, tristate(4, true));
    if (!std::isfinite(d * scale))
        return raise(errors::Overflow);
    QString body = fixedHalfAwayFromZero(std::fabs(d * scale), digits);
    const bool negative
        = d < 0 && std::any_of(body.cbegin(), body.cend(), [](QChar c) { return c > u'0' && c <= u'9'; });
    if (!leading && body.startsWith(u"0."_s))
        body.remove(0, 1);
    if (group) {
        qsizetype point = body.indexOf(u'.');
        if (point < 0)
            point = body.size();
        for (qsizetype i = point - 3; i > 0; i -= 3)
            body.insert(i, u',');
    }
    body = prefix + body + suffix;
    if (negative)
        body = parens ? QString(u'(' + body + u')') : QString(u'-' + body);
    return Value(body);
}
Result<Value> fFormatNumber(Frame&, Args a)
{
    return formatted(a, QString(), QString(), 1);
}
Result<Value> fFormatCurrency(Frame&, Args a)
{
    return formatted(a, u"$"_s, QString(), 1);
}
Result<Value> fFormatPercent(Frame&, Args a)
{
    return formatted(a, QString(), u"%"_s, 100);
}

// ---- dates -----------------------------------------------------------------------------------------------
double nowOle()
{
    const QDateTime now = QDateTime::currentDateTime();
    return convert::fromDateTime(now.date(), now.time().msecsSinceStartOfDay() / 1000 * 1000);
}
Result<Value> fNow(Frame&, Args)
{
    return Value::date(nowOle());
}
Result<Value> fDate(Frame&, Args)
{
    return Value::date(std::trunc(nowOle()));
}
Result<Value> fTime(Frame&, Args)
{
    const double now = nowOle();
    return Value::date(now - std::trunc(now));
}
Result<Value> fTimer(Frame&, Args)
{
    const QTime now = QTime::currentTime();
    return Value::single(static_cast<float>(now.msecsSinceStartOfDay() / 1000.0));
}
template<int Part> Result<Value> fDatePart(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(d, dateArg(a, 0));
    const QDate date = convert::datePart(d);
    const int seconds = convert::secondsOfDay(d);
    int r = 0;
    switch (Part) {
    case 0:
        r = date.year();
        break;
    case 1:
        r = date.month();
        break;
    case 2:
        r = date.day();
        break;
    case 3:
        r = seconds / 3600;
        break;
    case 4:
        r = seconds / 60 % 60;
        break;
    default:
        r = seconds % 60;
        break;
    }
    return Value::integer(static_cast<qint16>(r));
}
int weekday(double ole, int firstDay)
{
    const int sundayBased = convert::datePart(ole).dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    return (sundayBased - firstDay + 7) % 7 + 1;
}
Result<Value> fWeekday(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    VB_TRY(d, dateArg(a, 0));
    qint32 first = 1;
    if (a.size() > 1) {
        VB_TRY(f, whole(a, 1));
        first = f == 0 ? 1 : f;
        if (first < 1 || first > 7)
            return raise(errors::InvalidCall);
    }
    return Value::integer(static_cast<qint16>(weekday(d, first)));
}
Result<Value> fDateSerial(Frame&, Args a)
{
    VB_TRY(y, whole(a, 0));
    VB_TRY(m, whole(a, 1));
    VB_TRY(d, whole(a, 2));
    if (y < -10000 || y > 10000 || std::abs(m) > 120000 || std::abs(d) > 3650000)
        return raise(errors::InvalidCall);
    const double r = convert::dateSerial(y, m, d);
    if (!convert::validOleDate(r))
        return raise(errors::InvalidCall);
    return Value::date(r);
}
Result<Value> fTimeSerial(Frame&, Args a)
{
    VB_TRY(h, whole(a, 0));
    VB_TRY(m, whole(a, 1));
    VB_TRY(s, whole(a, 2));
    const double r = (static_cast<double>(h) * 3600 + m * 60.0 + s) / 86400.0;
    return Value::date(r);
}
Result<std::pair<int, double>> interval(const QString& name)
{
    const QString i = name.toLower();
    if (i == u"yyyy"_s)
        return std::pair {12, 0.0};
    if (i == u"q"_s)
        return std::pair {3, 0.0};
    if (i == u"m"_s)
        return std::pair {1, 0.0};
    if (i == u"y"_s || i == u"d"_s || i == u"w"_s)
        return std::pair {0, 1.0};
    if (i == u"ww"_s)
        return std::pair {0, 7.0};
    if (i == u"h"_s)
        return std::pair {0, 1.0 / 24};
    if (i == u"n"_s)
        return std::pair {0, 1.0 / 1440};
    if (i == u"s"_s)
        return std::pair {0, 1.0 / 86400};
    return raise(errors::InvalidCall);
}
Result<Value> fDateAdd(Frame&, Args a)
{
    VB_TRY(name, text(a, 0));
    VB_TRY(kind, interval(name));
    VB_TRY(n, number(a, 1));
    VB_TRY(d, dateArg(a, 2));
    double r = 0;
    if (kind.first > 0) {
        const QDate date = convert::datePart(d);
        const double months = std::trunc(n) * kind.first;
        if (std::fabs(months) > 120000)
            return raise(errors::InvalidCall);
        QDate moved = date.addMonths(static_cast<int>(months));
        r = convert::fromDateTime(moved, convert::secondsOfDay(d) * 1000);
    } else {
        const double days = std::trunc(d) + std::copysign(convert::secondsOfDay(d) / 86400.0, d < 0 ? -1 : 1);
        r = days + std::trunc(n) * kind.second;
    }
    if (!convert::validOleDate(r))
        return raise(errors::InvalidCall);
    return Value::date(r);
}
Result<Value> fDateDiff(Frame&, Args a)
{
    VB_TRY(name, text(a, 0));
    if (auto known = interval(name); !known)
        return std::unexpected(known.error());
    VB_TRY(d1, dateArg(a, 1));
    VB_TRY(d2, dateArg(a, 2));
    const QDate a1 = convert::datePart(d1), a2 = convert::datePart(d2);
    const QString i = name.toLower();
    double r = 0;
    if (i == u"yyyy"_s)
        r = a2.year() - a1.year();
    else if (i == u"q"_s) {
        const int quarters = (a2.year() * 4 + (a2.month() - 1) / 3) - (a1.year() * 4 + (a1.month() - 1) / 3);
        r = quarters;
    } else if (i == u"m"_s)
        r = (a2.year() * 12 + a2.month()) - (a1.year() * 12 + a1.month());
    else if (i == u"ww"_s)
        r = std::floor((static_cast<double>(a1.daysTo(a2)) + weekday(d1, 1) - 1) / 7.0);
    else if (i == u"w"_s)
        r = std::trunc(static_cast<double>(a1.daysTo(a2)) / 7.0);
    else if (i == u"y"_s || i == u"d"_s)
        r = static_cast<double>(a1.daysTo(a2));
    else {
        const double s1
            = static_cast<double>(a1.daysTo(a2)) * 86400 + convert::secondsOfDay(d2) - convert::secondsOfDay(d1);
        const double unit = i == u"h"_s ? 3600 : i == u"n"_s ? 60 : 1;
        // hours and minutes count the boundaries crossed
        const double t1 = convert::secondsOfDay(d1), t2 = t1 + s1;
        r = std::floor(t2 / unit) - std::floor(t1 / unit);
    }
    return Value(static_cast<int>(r));
}
Result<Value> fFormatDateTime(Frame&, Args a)
{
    VB_TRY(d, dateArg(a, 0));
    qint32 format = 0;
    if (a.size() > 1) {
        VB_TRY(f, whole(a, 1));
        format = f;
    }
    const QDate date = convert::datePart(d);
    const int seconds = convert::secondsOfDay(d);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    switch (format) {
    case 0:
        return Value(convert::formatDate(d));
    case 1:
        return Value(us.toString(date, u"dddd, MMMM d, yyyy"_s));
    case 2:
        return Value(convert::formatDate(std::trunc(d)));
    case 3:
        return Value(convert::formatDate(seconds / 86400.0).replace(u"12/30/1899"_s, u"12:00:00 AM"_s));
    case 4:
        return Value(QString::number(seconds / 3600).rightJustified(2, u'0') + u':'
                     + QString::number(seconds / 60 % 60).rightJustified(2, u'0'));
    default:
        return raise(errors::InvalidCall);
    }
}

// ---- arrays ----------------------------------------------------------------------------------------------
Result<Value> fArray(Frame& f, Args a)
{
    if (auto ok = f.run.checkSize(static_cast<qint64>(a.size()) * static_cast<qint64>(sizeof(Value))); !ok)
        return std::unexpected(ok.error());
    return Value::array(std::vector<Value>(a.begin(), a.end()));
}
template<bool Upper> Result<Value> fBound(Frame&, Args a)
{
    if (!a[0].isArray())
        return raise(errors::TypeMismatch);
    const auto& upper = a[0].arrayData()->upper;
    qint32 dimension = 1;
    if (a.size() > 1) {
        VB_TRY(d, whole(a, 1));
        dimension = d;
    }
    if (dimension < 1 || static_cast<std::size_t>(dimension) > upper.size())
        return raise(errors::SubscriptOutOfRange);
    return Value(Upper ? upper[static_cast<std::size_t>(dimension - 1)] : 0);
}
Result<Value> fCreateObject(Frame& f, Args a)
{
    VB_TRY(progId, text(a, 0));
    if (!f.run.context.createObject)
        return raise(errors::CannotCreateObject);
    auto object = f.run.context.createObject(progId);
    if (!object)
        return std::unexpected(object.error());
    return Value(std::move(*object));
}

const Builtin table[] = {
    {"len", 1, 1, fLen},
    {"left", 2, 2, fLeft},
    {"right", 2, 2, fRight},
    {"mid", 2, 3, fMid},
    {"instr", 2, 4, fInStr},
    {"instrrev", 2, 4, fInStrRev},
    {"replace", 3, 6, fReplace},
    {"trim", 1, 1, fTrim<true, true>},
    {"ltrim", 1, 1, fTrim<true, false>},
    {"rtrim", 1, 1, fTrim<false, true>},
    {"ucase", 1, 1, fCase<true>},
    {"lcase", 1, 1, fCase<false>},
    {"space", 1, 1, fSpace},
    {"string", 2, 2, fString},
    {"strcomp", 2, 3, fStrComp},
    {"split", 1, 4, fSplit},
    {"join", 1, 2, fJoin},
    {"cstr", 1, 1, fCStr},
    {"cint", 1, 1, fCInt},
    {"clng", 1, 1, fCLng},
    {"cdbl", 1, 1, fCDbl},
    {"cbool", 1, 1, fCBool},
    {"cdate", 1, 1, fCDate},
    {"ccur", 1, 1, fCCur},
    {"cbyte", 1, 1, fCByte},
    {"csng", 1, 1, fCSng},
    {"isnumeric", 1, 1, fIsNumeric},
    {"isempty", 1, 1, fIsEmpty},
    {"isnull", 1, 1, fIsNull},
    {"isobject", 1, 1, fIsObject},
    {"isarray", 1, 1, fIsArray},
    {"isdate", 1, 1, fIsDate},
    {"typename", 1, 1, fTypeName},
    {"vartype", 1, 1, fVarType},
    {"int", 1, 1, fIntFix<true>},
    {"fix", 1, 1, fIntFix<false>},
    {"abs", 1, 1, fAbs},
    {"round", 1, 2, fRound},
    {"sgn", 1, 1, fSgn},
    {"sqr", 1, 1, fSqr},
    {"hex", 1, 1, fHex},
    {"oct", 1, 1, fOct},
    {"formatnumber", 1, 5, fFormatNumber},
    {"formatcurrency", 1, 5, fFormatCurrency},
    {"formatpercent", 1, 5, fFormatPercent},
    {"formatdatetime", 1, 2, fFormatDateTime},
    {"now", 0, 0, fNow},
    {"date", 0, 0, fDate},
    {"time", 0, 0, fTime},
    {"timer", 0, 0, fTimer},
    {"year", 1, 1, fDatePart<0>},
    {"month", 1, 1, fDatePart<1>},
    {"day", 1, 1, fDatePart<2>},
    {"hour", 1, 1, fDatePart<3>},
    {"minute", 1, 1, fDatePart<4>},
    {"second", 1, 1, fDatePart<5>},
    {"weekday", 1, 2, fWeekday},
    {"dateadd", 3, 3, fDateAdd},
    {"datediff", 3, 5, fDateDiff},
    {"dateserial", 3, 3, fDateSerial},
    {"timeserial", 3, 3, fTimeSerial},
    {"chr", 1, 1, fChr},
    {"asc", 1, 1, fAsc},
    {"strreverse", 1, 1, fStrReverse},
    {"filter", 2, 4, fFilter},
    {"escape", 1, 1, fEscape},
    {"unescape", 1, 1, fUnescape},
    {"rnd", 0, 1, fRnd},
    {"array", 0, 1 << 20, fArray},
    {"lbound", 1, 2, fBound<false>},
    {"ubound", 1, 2, fBound<true>},
    {"createobject", 1, 2, fCreateObject},
};

} // namespace

const Builtin* findBuiltin(const QString& lowerName)
{
    static const QHash<QString, const Builtin*> byName = [] {
        QHash<QString, const Builtin*> map;
        for (const Builtin& builtin : table)
            map.insert(QString::fromLatin1(builtin.name), &builtin);
        return map;
    }();
    return byName.value(lowerName);
}

std::optional<Value> findConstant(const QString& lowerName)
{
    static const QHash<QString, Value> constants = {
        {u"vbcrlf"_s, Value(u"\r\n"_s)},
        {u"vbnewline"_s, Value(u"\r\n"_s)},
        {u"vbcr"_s, Value(u"\r"_s)},
        {u"vblf"_s, Value(u"\n"_s)},
        {u"vbtab"_s, Value(u"\t"_s)},
        {u"vbnullstring"_s, Value(QString())},
        {u"vbnullchar"_s, Value(QString(QChar(0)))},
        {u"vbbinarycompare"_s, Value::integer(0)},
        {u"vbtextcompare"_s, Value::integer(1)},
        {u"vbempty"_s, Value::integer(0)},
        {u"vbnull"_s, Value::integer(1)},
        {u"vbinteger"_s, Value::integer(2)},
        {u"vblong"_s, Value::integer(3)},
        {u"vbsingle"_s, Value::integer(4)},
        {u"vbdouble"_s, Value::integer(5)},
        {u"vbcurrency"_s, Value::integer(6)},
        {u"vbdate"_s, Value::integer(7)},
        {u"vbstring"_s, Value::integer(8)},
        {u"vbobject"_s, Value::integer(9)},
        {u"vberror"_s, Value::integer(10)},
        {u"vbboolean"_s, Value::integer(11)},
        {u"vbvariant"_s, Value::integer(12)},
        {u"vbdataobject"_s, Value::integer(13)},
        {u"vbdecimal"_s, Value::integer(14)},
        {u"vbbyte"_s, Value::integer(17)},
        {u"vbarray"_s, Value::integer(8192)},
        {u"vbtrue"_s, Value::integer(-1)},
        {u"vbfalse"_s, Value::integer(0)},
        {u"vbusedefault"_s, Value::integer(-2)},
        {u"vbgeneraldate"_s, Value::integer(0)},
        {u"vblongdate"_s, Value::integer(1)},
        {u"vbshortdate"_s, Value::integer(2)},
        {u"vblongtime"_s, Value::integer(3)},
        {u"vbshorttime"_s, Value::integer(4)},
        {u"vbsunday"_s, Value::integer(1)},
        {u"vbmonday"_s, Value::integer(2)},
        {u"vbtuesday"_s, Value::integer(3)},
        {u"vbwednesday"_s, Value::integer(4)},
        {u"vbthursday"_s, Value::integer(5)},
        {u"vbfriday"_s, Value::integer(6)},
        {u"vbsaturday"_s, Value::integer(7)},
        {u"vbobjecterror"_s, Value(static_cast<int>(0x80040000))},
    };
    auto it = constants.find(lowerName);
    if (it == constants.end())
        return std::nullopt;
    return *it;
}

} // namespace kiv::vbscript
