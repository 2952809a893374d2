#include "profileline.h"

#include <QString>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::platform {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

qsizetype nextLineSpecial(const char16_t* data, qsizetype from, qsizetype size)
{
    qsizetype at = from;
#ifdef __SSE2__
    // Eight characters at a time: most of a file is neither a line end, "=" nor NUL.
    const __m128i cr = _mm_set1_epi16(0x0D);
    const __m128i lf = _mm_set1_epi16(0x0A);
    const __m128i equals = _mm_set1_epi16(0x3D);
    const __m128i zero = _mm_setzero_si128();
    for (; at + 8 <= size; at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)),
                                           _mm_or_si128(_mm_cmpeq_epi16(chunk, equals), _mm_cmpeq_epi16(chunk, zero)));
        const int mask = _mm_movemask_epi8(found);
        if (mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; at < size; ++at) {
        const char16_t c = data[at];
        if (c == u'\r' || c == u'\n' || c == u'=' || c == u'\0')
            return at;
    }
    return size;
}

QStringView unquoteValue(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

ProfileLine classifyProfileLine(QStringView line, qsizetype nul, qsizetype equals)
{
    ProfileLine result;
    result.text = nul < 0 ? line : line.first(nul);
    if (equals >= result.text.size())
        equals = -1; // after the NUL, so not in the line
    const QStringView trimmed = trimBlanks(result.text);
    // Where the trimmed line begins within the line.
    const qsizetype lead = trimmed.data() - line.data();
    if (trimmed.isEmpty())
        return result;
    if (trimmed.front() == u'[') {
        const qsizetype close = trimmed.indexOf(QChar(u']'));
        if (close > 0) {
            result.kind = ProfileLine::Kind::Section;
            result.name = trimBlanks(trimmed.sliced(1, close - 1));
            return result;
        }
    }
    if (trimmed.front() == u';') {
        result.kind = ProfileLine::Kind::Comment;
        return result;
    }
    if (equals < 0) {
        result.kind = ProfileLine::Kind::Other;
        return result;
    }
    result.kind = ProfileLine::Kind::Key;
    result.name = trimBlanks(trimmed.first(equals - lead));
    result.value = trimBlanks(trimmed.sliced(equals - lead + 1));
    return result;
}

QString profileNameKey(QStringView name)
{
    QString key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        key[i] = QChar(foldAscii(name[i].unicode()));
    return key;
}

bool sameProfileName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

} // namespace kiv::platform
