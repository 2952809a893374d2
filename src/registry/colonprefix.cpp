#include "colonprefix.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::registry {

QString colonPrefix(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? text : text.left(colon);
}

QVarLengthArray<QStringView, 8> colonFieldViews(QStringView text, qsizetype count)
{
    QVarLengthArray<QStringView, 8> fields;
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype at = 0;
    // Records are short and a catalogue splits thousands of them: the colons of eight characters are
    // found at once.
#ifdef __SSE2__
    const __m128i colon = _mm_set1_epi16(u':');
    for (; fields.size() < count - 1 && size - at >= 8; at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        // Two mask bits a character.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, colon)));
        while (mask != 0 && fields.size() < count - 1) {
            const qsizetype found = at + qsizetype(__builtin_ctz(mask)) / 2;
            fields.append(text.sliced(start, found - start));
            start = found + 1;
            mask &= mask - 1;
            mask &= mask - 1;
        }
        if (fields.size() == count - 1)
            break;
    }
    at = std::max(at, start);
#endif
    for (; fields.size() < count - 1 && at < size; ++at) {
        if (data[at] == u':') {
            fields.append(text.sliced(start, at - start));
            start = at + 1;
        }
    }
    fields.append(text.sliced(start));
    return fields;
}

QStringList colonFields(QStringView text, qsizetype count)
{
    QStringList fields;
    for (const QStringView field : colonFieldViews(text, count))
        fields.append(field.toString());
    return fields;
}

} // namespace kiv::registry
