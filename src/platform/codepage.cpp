#include "codepage.h"

#include "prefault.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::platform {

struct CodePage::Tables
{
    QString name;
    bool valid = false;
    bool singleByte = false;
    bool asciiIdentity = false; // bytes below 0x80 decode to themselves
    std::array<char16_t, 256> toUnicode {};
    std::vector<qint16> fromUnicode; // 65536 entries, -1 where the code page has no code
};

namespace {

// The tables of a code page are made once per name in a process: making them asks the converter for
// each of the 256 bytes.
std::shared_ptr<const CodePage::Tables> sharedTables(const QString& name,
                                                     std::shared_ptr<const CodePage::Tables> (*make)(const QString&))
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const CodePage::Tables>> made;
    std::lock_guard lock(mutex);
    auto found = made.constFind(name);
    if (found == made.constEnd())
        found = made.insert(name, make(name));
    return *found;
}

} // namespace

CodePage::CodePage(const QString& name)
    : m_tables(sharedTables(name, &CodePage::makeTables))
{
}

namespace {

// windows-1252 is Latin-1 but for 0x80..0x9F; the five bytes it leaves free decode to the control
// characters of the same number, as the converter has them.
constexpr std::array<char16_t, 32> kWindows1252High {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::optional<CodePage::ByteTable> CodePage::builtInTable(const QString& name)
{
    if (name.compare(u"windows-1252", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    ByteTable table {};
    for (int code = 0; code < 256; ++code)
        table[std::size_t(code)] = char16_t(code);
    std::ranges::copy(kWindows1252High, table.begin() + 0x80);
    return table;
}

std::optional<CodePage::ByteTable> CodePage::converterTable(const QString& name)
{
    ByteTable table {};
    for (int code = 0; code < 256; ++code) {
        QStringDecoder decoder(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            return std::nullopt;
        const char byte = char(code);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        if (decoded.size() != 1 || decoder.hasError())
            return std::nullopt;
        table[std::size_t(code)] = decoded.at(0).unicode();
    }
    return table;
}

std::shared_ptr<const CodePage::Tables> CodePage::makeTables(const QString& name)
{
    auto tables = std::make_shared<Tables>();
    tables->name = name;
    // The common code page is built in: opening a converter costs a command more than its whole work.
    std::optional<ByteTable> bytes = builtInTable(name);
    tables->valid = bytes.has_value() || QStringDecoder(name.toLatin1().constData()).isValid();
    if (tables->valid && !bytes)
        bytes = converterTable(name);
    if (bytes) {
        tables->singleByte = true;
        tables->toUnicode = *bytes;
        tables->fromUnicode.assign(65536, -1);
        for (int code = 255; code >= 0; --code)
            tables->fromUnicode[tables->toUnicode[std::size_t(code)]] = qint16(code);
        tables->asciiIdentity = true;
        for (char16_t code = 0; code < 0x80; ++code)
            tables->asciiIdentity = tables->asciiIdentity && tables->toUnicode[code] == code;
    }
    return tables;
}

bool CodePage::isValid() const
{
    return m_tables->valid;
}

QString CodePage::name() const
{
    return m_tables->name;
}

bool CodePage::isSingleByte() const
{
    return m_tables->singleByte;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (m_tables->singleByte) {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        prefault(out, text.size() * qsizetype(sizeof(char16_t)));
        const auto* in = reinterpret_cast<const quint8*>(bytes.data());
        const char16_t* table = m_tables->toUnicode.data();
        const qsizetype size = bytes.size();
        qsizetype i = 0;
        // Runs of ASCII, which every code page here maps to itself when the table says so, are
        // widened sixteen bytes at a time; the rest goes through the table.
        if (m_tables->asciiIdentity) {
#ifdef __SSE2__
            const __m128i zero = _mm_setzero_si128();
            for (; size - i >= 16; i += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                if (_mm_movemask_epi8(chunk) != 0) {
                    for (qsizetype k = 0; k < 16; ++k)
                        out[i + k] = table[in[i + k]];
                    continue;
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
            }
#endif
        }
        for (; i < size; ++i)
            out[i] = table[in[i]];
        return text;
    }
    if (!m_tables->valid)
        return QString::fromLatin1(bytes);
    // The converter keeps an incomplete sequence at the end as pending input for a next call, which
    // never comes: a line end after the bytes makes it a replacement character instead, and is then
    // taken off again.
    QStringDecoder decoder(m_tables->name.toLatin1().constData());
    QString text = decoder.decode(QByteArray(bytes.toByteArray() + '\n'));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

namespace {

// The position of the first surrogate that is not half of a pair, or -1. No code page holds one,
// and a converter would keep a trailing high surrogate as pending input instead of reporting it.
qsizetype unpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// The length of the character that begins at i: two for a surrogate pair, else one.
qsizetype characterLength(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

Result<QByteArray> CodePage::encode(QStringView text) const
{
    if (m_tables->singleByte) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char* out = bytes.data();
        for (const QChar character : text) {
            const qint16 code = m_tables->fromUnicode[character.unicode()];
            if (code < 0) {
                return fail(QStringLiteral("The character “%1” cannot be written in the code page %2.")
                                .arg(character, m_tables->name));
            }
            *out++ = char(code);
        }
        return bytes;
    }
    if (!m_tables->valid)
        return fail(QStringLiteral("The code page %1 is not known on this computer.").arg(m_tables->name));
    if (const qsizetype at = unpairedSurrogate(text); at >= 0)
        return fail(QStringLiteral("The text holds half of a character pair (U+%1), which no code page can hold.")
                        .arg(text[at].unicode(), 4, 16, QChar(u'0')));
    QStringEncoder encoder(m_tables->name.toLatin1().constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // The encoder writes some characters through a one-way mapping (a private-use character as the
    // look-alike the code page has); they would read back as another character, so they count as
    // characters the code page cannot hold.
    if (!encoder.hasError() && decode(bytes) == text)
        return bytes;
    // The message names the first character that cannot be written, never the text: it may be a
    // password.
    QStringEncoder probe(m_tables->name.toLatin1().constData(), QStringEncoder::Flag::Stateless);
    QStringView character = text;
    for (qsizetype i = 0; i < text.size(); i += characterLength(text, i)) {
        character = text.sliced(i, characterLength(text, i));
        const QByteArray written = probe.encode(character);
        if (probe.hasError() || decode(written) != character)
            break;
    }
    return fail(QStringLiteral("The character “%1” cannot be written in the code page %2.")
                    .arg(character.toString(), m_tables->name));
}

int CodePage::codeOf(QChar character) const
{
    if (!m_tables->singleByte)
        return character.unicode() < 0x80 ? character.unicode() : -1;
    return m_tables->fromUnicode[character.unicode()];
}

QString CodePage::cutToBytes(const QString& text, qsizetype maxBytes) const
{
    const qsizetype length = fittingLength(text, maxBytes);
    return length == text.size() ? text : text.left(length);
}

qsizetype CodePage::fittingLength(QStringView text, qsizetype maxBytes) const
{
    if (m_tables->singleByte || text.size() * 4 <= maxBytes)
        return std::min(text.size(), maxBytes);
    // Multi-byte code page: every character takes at least one byte, so at most maxBytes characters
    // are encoded, each once, and the cut falls after the last one that still fits. The code pages
    // here are stateless: a character's bytes are the same alone as within the text.
    QStringEncoder encoder(m_tables->name.toLatin1().constData(), QStringEncoder::Flag::Stateless);
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = characterLength(text, end);
        bytes += QByteArray(encoder.encode(text.sliced(end, length))).size();
        if (bytes > maxBytes)
            break;
        end += length;
    }
    return end;
}

} // namespace kiv::platform
