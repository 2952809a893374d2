#include "textbuffer.h"

#include <QFileDevice>
#include <QString>
#include <QTextStream>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::app {

namespace {

// About what is written to the device at a time.
constexpr qsizetype kBlock = 32 * 1024;

} // namespace

TextBuffer::TextBuffer(QTextStream& out)
    : m_out(out)
    , m_buffer(kBlock, Qt::Uninitialized)
{
}

TextBuffer::~TextBuffer()
{
    flush();
}

void TextBuffer::makeRoom(qsizetype count)
{
    flush();
    if (count > m_buffer.size())
        m_buffer.resize(count);
}

void TextBuffer::flush()
{
    if (m_size == 0)
        return;
    const QByteArrayView bytes(m_buffer.constData(), m_size);
    m_size = 0;
    QIODevice* device = m_out.device();
    if (!device || m_out.encoding() != QStringConverter::Utf8) {
        m_out << QString::fromUtf8(bytes);
        return;
    }
    // What the stream holds goes first, so that everything stays in the order it was written; a file
    // is flushed at once, as the stream flushes it, so that a failed write is known while the stream
    // can still say so.
    m_out.flush();
    auto* file = qobject_cast<QFileDevice*>(device);
    if (device->write(bytes.data(), bytes.size()) != bytes.size() || (file && !file->flush()))
        m_out.setStatus(QTextStream::WriteFailed);
}

char* writeUtf8Character(char* out, const char16_t*& at, const char16_t* end)
{
    const char16_t c = *at++;
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if ((c & 0xF800) != 0xD800) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0xDC00 && at != end && (*at & 0xFC00) == 0xDC00) {
        const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*at++) - 0xDC00);
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = '?';
    }
    return out;
}

char* writeUtf8(char* out, QStringView text)
{
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    while (end - at >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, high), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(chunk, chunk));
        at += 8;
        out += 8;
    }
#endif
    while (at != end)
        out = writeUtf8Character(out, at, end);
    return out;
}

} // namespace kiv::app
