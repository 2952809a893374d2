#include "tablines.h"

#include "orderbook/orderexport.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::app {

TabLines& TabLines::field(QStringView value)
{
    if (m_style == Style::Csv) {
        m_record.append(value.toString());
        return *this;
    }
    // An escape takes two bytes, a character in UTF-8 three at most, the tab before the field one.
    char* out = m_text.room(1 + kMaxUtf8Bytes * value.size());
    if (m_lineStarted)
        *out++ = '\t';
    m_lineStarted = true;
    const char16_t* at = value.utf16();
    const char16_t* const end = at + value.size();
#ifdef __SSE2__
    // Eight characters at a time while they are ASCII with nothing to escape, as most values are:
    // looking, escaping and encoding are then one pass; four at a time for the rest.
    const auto plain = [](__m128i chunk) {
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\t')), _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\r'))),
            _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\n')), _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\\'))));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
        return _mm_movemask_epi8(_mm_andnot_si128(special, ascii));
    };
    while (end - at >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (plain(chunk) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(chunk, chunk));
        at += 8;
        out += 8;
    }
    if (end - at >= 4) {
        const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
        if ((plain(chunk) & 0xFF) == 0xFF) {
            const int four = _mm_cvtsi128_si32(_mm_packus_epi16(chunk, chunk));
            std::memcpy(out, &four, 4);
            at += 4;
            out += 4;
        }
    }
#endif
    while (at != end) {
        char escaped = 0;
        const char16_t c = *at;
        if (c < 0x80 && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\\') {
            *out++ = char(c);
            ++at;
            continue;
        }
        switch (c) {
        case u'\t':
            escaped = 't';
            break;
        case u'\r':
            escaped = 'r';
            break;
        case u'\n':
            escaped = 'n';
            break;
        case u'\\':
            escaped = '\\';
            break;
        default:
            out = writeUtf8Character(out, at, end);
            continue;
        }
        *out++ = '\\';
        *out++ = escaped;
        ++at;
    }
    m_text.written(out);
    return *this;
}

void TabLines::endLine()
{
    if (m_style == Style::Csv) {
        const QString record = orderbook::csvRecord(m_record);
        m_text.written(writeUtf8(m_text.room(kMaxUtf8Bytes * record.size()), record));
        m_record.clear();
        return;
    }
    char* out = m_text.room(1);
    *out++ = '\n';
    m_text.written(out);
    m_lineStarted = false;
}

void TabLines::line(std::initializer_list<QStringView> values)
{
    for (const QStringView value : values)
        field(value);
    endLine();
}

} // namespace kiv::app
