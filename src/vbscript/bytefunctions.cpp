// The byte forms of the string functions: ChrB, AscB, LenB, LeftB, RightB, MidB and InStrB. They count
// and cut a string by its bytes (see bytestring.h), and read a Byte array as the bytes it holds.
#include "builtinlibrary.h"
#include "bytestring.h"

namespace kiv::vbscript::builtins {

namespace {

Result<Value> fChrB(Frame&, Args a)
{
    auto n = whole(a, 0);
    if (!n)
        return propagate(n);
    if (*n < 0 || *n > 255)
        return raise(errors::InvalidCall);
    const char byte = char(*n);
    return byteString(QByteArrayView(&byte, 1));
}

Result<Value> fAscB(Frame&, Args a)
{
    auto bytes = valueBytes(a[0]);
    if (!bytes)
        return propagate(bytes);
    if (bytes->isEmpty())
        return raise(errors::InvalidCall);
    return Value::integer(qint16(quint8(bytes->front())));
}

Result<Value> fLenB(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    if (a[0].isString()) // no copy of the bytes to count them
        return Value(int(a[0].string().size() * 2 - (a[0].oddByte() ? 1 : 0)));
    auto bytes = valueBytes(a[0]);
    if (!bytes)
        return propagate(bytes);
    return Value(int(bytes->size()));
}

// LeftB and RightB: the first or last n bytes, all of them when there are fewer.
template<bool FromLeft> Result<Value> fEdgeB(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto bytes = valueBytes(a[0]);
    if (!bytes)
        return propagate(bytes);
    auto n = length(a, 1);
    if (!n)
        return propagate(n);
    return byteString(FromLeft ? bytes->first(std::min<qsizetype>(*n, bytes->size()))
                               : bytes->last(std::min<qsizetype>(*n, bytes->size())));
}

// MidB(s, start[, length]): from byte `start` (1 is the first) to the end or for length bytes.
Result<Value> fMidB(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto bytes = valueBytes(a[0]);
    if (!bytes)
        return propagate(bytes);
    auto part = midPart(a, bytes->size());
    if (!part)
        return propagate(part);
    return byteString(QByteArrayView(*bytes).sliced(part->from, part->count));
}

// InStrB([start,] s1, s2[, compare]): the byte position of s2 in s1 from byte `start`, 0 when it is not
// there; bytes compare as they are whatever the compare argument says.
Result<Value> fInStrB(Frame&, Args a)
{
    return positionOf(
        a, [](Args args, std::size_t i) { return valueBytes(args[i]); },
        [](const QByteArray& haystack, const QByteArray& needle, qsizetype from, Qt::CaseSensitivity) {
            return haystack.indexOf(needle, from);
        });
}

const Builtin byteLibrary[] = {
    {"chrb", 1, 1, fChrB},           {"ascb", 1, 1, fAscB}, {"lenb", 1, 1, fLenB},     {"leftb", 2, 2, fEdgeB<true>},
    {"rightb", 2, 2, fEdgeB<false>}, {"midb", 2, 3, fMidB}, {"instrb", 2, 4, fInStrB},
};

} // namespace

std::span<const Builtin> byteStrings()
{
    return byteLibrary;
}

} // namespace kiv::vbscript::builtins
