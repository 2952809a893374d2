#include "jsonwriter.h"

#include <QVarLengthArray>
#include <algorithm>
#include <numeric>

namespace kiv::app {

namespace {

// The most bytes a string of size characters takes written: each one as \uXXXX, and the quotes.
qsizetype stringRoom(qsizetype size)
{
    return 6 * size + 2;
}

char* writeEscape(char* out, char16_t c)
{
    *out++ = '\\';
    switch (c) {
    case u'"':
    case u'\\':
        *out++ = char(c);
        return out;
    case u'\b':
        *out++ = 'b';
        return out;
    case u'\f':
        *out++ = 'f';
        return out;
    case u'\n':
        *out++ = 'n';
        return out;
    case u'\r':
        *out++ = 'r';
        return out;
    case u'\t':
        *out++ = 't';
        return out;
    default:
        break;
    }
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = (c >> shift) & 0xF;
        *out++ = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
    }
    return out;
}

// Whether a character is escaped in a JSON string: a quote, a backslash, a control character, and a
// surrogate, unless it is one half of a pair.
bool mayNeedEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || (c & 0xF800) == 0xD800;
}

// The text in quotes, escaped as QJsonDocument escapes it: a surrogate without its other half is
// escaped too, since UTF-8 cannot carry it.
char* writeString(char* out, QStringView text)
{
    const std::u16string_view chars(text.utf16(), std::size_t(text.size()));
    *out++ = '"';
    // Looking for a character to escape is one pass the compiler vectorises; most texts have none
    // and are encoded whole.
    bool plain = true;
    for (const char16_t c : chars)
        plain &= !mayNeedEscape(c);
    if (plain) {
        out = writeUtf8(out, text);
        *out++ = '"';
        return out;
    }
    const char16_t* const end = chars.data() + chars.size();
    for (const char16_t* at = chars.data(); at != end;) {
        const char16_t c = *at;
        if (!mayNeedEscape(c) || (QChar::isHighSurrogate(c) && at + 1 != end && QChar::isLowSurrogate(at[1]))) {
            out = writeUtf8Character(out, at, end);
        } else {
            out = writeEscape(out, c);
            ++at;
        }
    }
    *out++ = '"';
    return out;
}

char* writeIndent(char* out, qsizetype levels)
{
    return std::fill_n(out, 4 * levels, ' ');
}

} // namespace

void JsonWriter::beginObject(QStringView key)
{
    begin(key, true);
}

void JsonWriter::beginArray(QStringView key)
{
    begin(key, false);
}

void JsonWriter::end()
{
    Q_ASSERT(!m_levels.isEmpty());
    const bool isObject = m_levels.last().isObject;
    m_levels.removeLast();
    char* out = m_text.room(4 * m_levels.size() + 3);
    *out++ = '\n';
    out = writeIndent(out, m_levels.size());
    *out++ = isObject ? '}' : ']';
    if (m_levels.isEmpty())
        *out++ = '\n';
    m_text.written(out);
}

void JsonWriter::member(QStringView key, QStringView value)
{
    char* out = beginValue(key, stringRoom(value.size()));
    m_text.written(writeString(out, value));
}

void JsonWriter::element(QStringView value)
{
    char* out = beginValue({}, stringRoom(value.size()));
    m_text.written(writeString(out, value));
}

void JsonWriter::element(std::span<const QStringView> keys, std::span<const QStringView> values)
{
    Q_ASSERT(keys.size() == values.size());
    QVarLengthArray<qsizetype, 8> order(qsizetype(keys.size()));
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    beginObject();
    for (const qsizetype i : order)
        member(keys[i], values[i]);
    end();
}

char* JsonWriter::beginValue(QStringView key, qsizetype valueRoom)
{
    char* out = m_text.room(2 + 4 * m_levels.size() + stringRoom(key.size()) + 2 + valueRoom);
    if (m_levels.isEmpty())
        return out;
    Level& level = m_levels.last();
    Q_ASSERT(level.isObject != key.isNull());
    Q_ASSERT(!level.isObject || level.isEmpty || level.lastKey < key);
    if (!level.isEmpty)
        *out++ = ',';
    *out++ = '\n';
    level.isEmpty = false;
    out = writeIndent(out, m_levels.size());
    if (level.isObject) {
        level.lastKey = key;
        out = writeString(out, key);
        *out++ = ':';
        *out++ = ' ';
    }
    return out;
}

void JsonWriter::begin(QStringView key, bool isObject)
{
    char* out = beginValue(key, 1);
    *out++ = isObject ? '{' : '[';
    m_text.written(out);
    m_levels.append(Level {.isObject = isObject, .isEmpty = true, .lastKey = {}});
}

} // namespace kiv::app
