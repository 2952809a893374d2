// The string functions: Len, Mid, InStr, Replace, Trim, Chr, Escape and the rest.
#include "builtinlibrary.h"
#include "interpreter.h"
#include "operators.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace kiv::vbscript::builtins {

namespace {

Result<Value> fLen(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    // a string of an odd number of bytes has one character fewer than units: its last byte is half of one
    return Value(static_cast<int>(s->size() - (a[0].oddByte() ? 1 : 0)));
}
// Left, Right and Mid count UTF-16 units (their byte forms are in bytefunctions.cpp). Null stays Null.
template<bool FromLeft> Result<Value> fEdge(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    auto n = length(a, 1);
    if (!n)
        return propagate(n);
    return Value(FromLeft ? s->left(*n) : s->right(*n));
}
Result<Value> fMid(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    auto part = midPart(a, s->size());
    if (!part)
        return propagate(part);
    return Value(s->sliced(part->from, part->count));
}
Result<Value> fInStr(Frame&, Args a)
{
    return positionOf(a, text,
                      [](const QString& haystack, const QString& needle, qsizetype from, Qt::CaseSensitivity mode) {
                          return haystack.indexOf(needle, from, mode);
                      });
}
// InStrRev, Replace and StrReverse refuse Null where InStr answers it.
Result<QString> givenText(Args a, std::size_t i)
{
    return givenAs(a, i, &Value::toString);
}
Result<Value> fInStrRev(Frame&, Args a)
{
    auto haystack = givenText(a, 0);
    if (!haystack)
        return propagate(haystack);
    auto needle = givenText(a, 1);
    if (!needle)
        return propagate(needle);
    qint32 start = -1;
    if (has(a, 2)) {
        auto s = whole(a, 2);
        if (!s)
            return propagate(s);
        if (*s == 0 || *s < -1)
            return raise(errors::InvalidCall);
        start = *s;
    }
    auto mode = compareMode(a, 3);
    if (!mode)
        return propagate(mode);
    if (start == -1)
        start = static_cast<qint32>(haystack->size());
    if (start > haystack->size())
        return Value(0);
    if (needle->isEmpty())
        return Value(start);
    const qsizetype from = start - needle->size();
    if (from < 0)
        return Value(0);
    return Value(static_cast<int>(haystack->lastIndexOf(*needle, from, *mode) + 1));
}
Result<Value> fReplace(Frame& f, Args a)
{
    auto s = givenText(a, 0);
    if (!s)
        return propagate(s);
    auto find = givenText(a, 1);
    if (!find)
        return propagate(find);
    auto with = givenText(a, 2);
    if (!with)
        return propagate(with);
    qint32 start = 1, count = -1;
    if (has(a, 3)) {
        auto v = whole(a, 3);
        if (!v)
            return propagate(v);
        start = *v;
    }
    if (has(a, 4)) {
        auto v = whole(a, 4);
        if (!v)
            return propagate(v);
        count = *v;
    }
    auto mode = compareMode(a, 5);
    if (!mode)
        return propagate(mode);
    if (start < 1 || count < -1)
        return raise(errors::InvalidCall);
    // the answer is the text from `start` on: what stands before it is dropped, not kept unchanged
    QString rest = s->mid(start - 1);
    if (find->isEmpty() || count == 0)
        return Value(rest);
    QString out;
    qsizetype at = 0;
    for (qint32 done = 0; count < 0 || done < count; ++done) {
        const qsizetype hit = rest.indexOf(*find, at, *mode);
        if (hit < 0)
            break;
        out += QStringView(rest).mid(at, hit - at);
        out += *with;
        at = hit + find->size();
        if (auto ok = f.run.checkSize(out.size() * 2); !ok)
            return propagate(ok);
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
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    return Value(trimmed(*s, L, R));
}
template<bool Upper> Result<Value> fCase(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    return Value(Upper ? s->toUpper() : s->toLower());
}
Result<Value> fSpace(Frame& f, Args a)
{
    auto n = whole(a, 0);
    if (!n)
        return propagate(n);
    if (*n < 0)
        return raise(errors::InvalidCall);
    if (auto ok = f.run.checkSize(static_cast<qint64>(*n) * 2); !ok)
        return propagate(ok);
    return Value(QString(*n, u' '));
}
QStringDecoder ansiDecoder()
{
    return QStringDecoder("windows-1252");
}
Result<Value> fChr(Frame&, Args a)
{
    auto n = whole(a, 0);
    if (!n)
        return propagate(n);
    if (*n < 0 || *n > 255)
        return raise(errors::InvalidCall);
    if (*n < 128)
        return Value(QString(QChar(*n)));
    // the page's characters are in the ANSI code page
    const char byte = static_cast<char>(*n);
    auto decoder = ansiDecoder();
    return Value(QString(decoder(QByteArrayView(&byte, 1))));
}
Result<Value> fAsc(Frame&, Args a)
{
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    if (s->isEmpty())
        return raise(errors::InvalidCall);
    const QChar c = (*s)[0];
    if (c.unicode() < 128)
        return Value::integer(static_cast<qint16>(c.unicode()));
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder(QStringView(&c, 1));
    if (encoder.hasError() || bytes.size() != 1)
        return Value::integer(static_cast<qint16>(u'?'));
    return Value::integer(static_cast<qint16>(static_cast<quint8>(bytes[0])));
}
// ChrW(code): the UTF-16 unit; -32768 to -1 stand for 32768 to 65535.
Result<Value> fChrW(Frame&, Args a)
{
    auto n = whole(a, 0);
    if (!n)
        return propagate(n);
    if (*n < -32768 || *n > 65535)
        return raise(errors::InvalidCall);
    return Value(QString(QChar(static_cast<char16_t>(*n & 0xFFFF))));
}
// The first character of a non-empty text argument.
Result<QChar> firstChar(Args a)
{
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    if (s->isEmpty())
        return raise(errors::InvalidCall);
    return (*s)[0];
}
// AscW: the first UTF-16 unit as an Integer, so units above 32767 come out negative.
Result<Value> fAscW(Frame&, Args a)
{
    auto c = firstChar(a);
    if (!c)
        return propagate(c);
    return Value::integer(static_cast<qint16>(c->unicode()));
}
Result<Value> fString(Frame& f, Args a)
{
    if (a[1].isNull())
        return Value::null();
    auto n = whole(a, 0);
    if (!n)
        return propagate(n);
    if (*n < 0)
        return raise(errors::InvalidCall);
    auto c = arg(a, 1);
    if (!c)
        return propagate(c);
    QChar ch;
    if (c->isString()) {
        if (c->string().isEmpty())
            return raise(errors::InvalidCall);
        ch = c->string()[0];
    } else {
        auto code = wholeNumber(*c);
        if (!code)
            return propagate(code);
        Value codeValue(static_cast<int>(((*code % 256) + 256) % 256));
        auto chr = fChr(f, std::span<Value>(&codeValue, 1));
        if (!chr)
            return propagate(chr);
        ch = chr->string()[0];
    }
    if (auto ok = f.run.checkSize(static_cast<qint64>(*n) * 2); !ok)
        return propagate(ok);
    return Value(QString(*n, ch));
}
Result<Value> fStrComp(Frame&, Args a)
{
    if (anyNull(a, 2))
        return Value::null();
    auto x = text(a, 0);
    if (!x)
        return propagate(x);
    auto y = text(a, 1);
    if (!y)
        return propagate(y);
    auto mode = compareMode(a, 2);
    if (!mode)
        return propagate(mode);
    const int c = x->compare(*y, *mode);
    return Value::integer(static_cast<qint16>(c < 0 ? -1 : c > 0 ? 1 : 0));
}
Result<Value> fStrReverse(Frame&, Args a)
{
    auto s = givenText(a, 0);
    if (!s)
        return propagate(s);
    std::reverse(s->begin(), s->end());
    return Value(*s);
}
Result<Value> fEscape(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    QString out;
    static const QString plain = u"@*_+-./"_s;
    for (QChar c : *s) {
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
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    QString out;
    qsizetype i = 0;
    // %uXXXX or %XX: appends the character the hex digits from `from` stand for and moves past them
    auto decoded = [&](qsizetype from, qsizetype digits) {
        if (from + digits > s->size())
            return false;
        bool ok = false;
        const ushort u = QStringView(*s).mid(from, digits).toUShort(&ok, 16);
        if (ok) {
            out += QChar(u);
            i = from + digits - 1;
        }
        return ok;
    };
    for (; i < s->size(); ++i) {
        if ((*s)[i] == u'%' && ((i + 1 < s->size() && (*s)[i + 1] == u'u' && decoded(i + 2, 4)) || decoded(i + 1, 2)))
            continue;
        out += (*s)[i];
    }
    return Value(out);
}

const Builtin stringLibrary[] = {
    {"len", 1, 1, fLen},
    {"left", 2, 2, fEdge<true>},
    {"right", 2, 2, fEdge<false>},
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
    {"chr", 1, 1, fChr},
    {"asc", 1, 1, fAsc},
    {"chrw", 1, 1, fChrW},
    {"ascw", 1, 1, fAscW},
    {"strreverse", 1, 1, fStrReverse},
    {"escape", 1, 1, fEscape},
    {"unescape", 1, 1, fUnescape},
};

} // namespace

std::span<const Builtin> strings()
{
    return stringLibrary;
}

} // namespace kiv::vbscript::builtins
