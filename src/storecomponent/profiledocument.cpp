#include "profiledocument.h"

#include "platform/profileline.h"

#include <cstring>

namespace kiv::store {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool hasLineBreakOrNul(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return true;
    }
    return false;
}

bool hasOuterBlanks(QStringView text)
{
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// The reader trims a value and takes off one pair of matching quotes; a value that would lose
// either is wrapped in double quotes, which the reader takes off again.
QString writtenValue(const QString& value)
{
    const bool quoted
        = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    if (hasOuterBlanks(value) || quoted)
        return u'"' + value + u'"';
    return value;
}

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Normalising drops blank lines, so a line that begins with the bytes of a byte-order mark could
// become the first and make the next read take the file for UTF-8 (or lose a character of a UTF-8
// file). Such a line keeps a blank line before it.
QByteArray keepOffMark(QByteArray bytes)
{
    if (bytes.startsWith(kByteOrderMark))
        bytes.prepend("\r\n");
    return bytes;
}

QString numbered(const QString& prefix, qsizetype n)
{
    return prefix + QString::number(n);
}

} // namespace

ProfileDocument::ProfileDocument(platform::CodePage codePage)
    : m_data(std::move(codePage))
{
}

ProfileDocument::ProfileDocument(platform::ProfileData data)
    : m_data(std::move(data))
{
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes, const platform::CodePage& codePage)
{
    return ProfileDocument(platform::ProfileData::parse(bytes, codePage));
}

ProfileDocument ProfileDocument::copyOf(const platform::ProfileData& data)
{
    return ProfileDocument(data.copy());
}

platform::ProfileEntry ProfileDocument::keyEntry(const QString& name, const QString& written)
{
    const QStringView text = m_data.keep(name + u'=' + written);
    return platform::ProfileEntry::key(text.first(name.size()), text.sliced(name.size() + 1));
}

template<typename Put> void ProfileDocument::forEachPiece(const platform::ProfileSection& section, Put&& put)
{
    if (section.hasHeader()) {
        put(u"[");
        put(section.name());
        put(u"]\r\n");
    }
    for (const platform::ProfileEntry& entry : section.entries()) {
        if (entry.isKey) {
            put(entry.name);
            put(u"=");
        }
        put(entry.text);
        put(u"\r\n");
    }
}

template<typename Put> void ProfileDocument::forEachPiece(Put&& put) const
{
    for (const platform::ProfileSection& section : m_data.sections())
        forEachPiece(section, put);
}

QString ProfileDocument::sectionText(QStringView name) const
{
    QString text;
    for (const platform::ProfileSection& section : m_data.sections()) {
        if (section.hasHeader() && platform::sameProfileName(section.name(), name))
            forEachPiece(section, [&text](QStringView piece) { text.append(piece); });
    }
    return text;
}

Result<QByteArray> ProfileDocument::serialize() const
{
    const platform::CodePage& codePage = m_data.codePage();
    const auto unmappable = [&codePage] {
        return fail(QStringLiteral("The file holds text that the code page %1 cannot hold; it was left as it was.")
                        .arg(codePage.name()));
    };
    if (m_data.isUtf8() || !codePage.isSingleByte()) {
        QString text;
        forEachPiece([&text](QStringView piece) { text.append(piece); });
        if (m_data.isUtf8())
            return kByteOrderMark + keepOffMark(text.toUtf8());
        auto bytes = codePage.encode(text);
        return bytes ? Result<QByteArray>(keepOffMark(*std::move(bytes))) : unmappable();
    }
    // One byte for each character: the bytes are laid out at once. A line as read stands at the same
    // place in the bytes as read as in their text, so it is copied from there.
    qsizetype size = 0;
    forEachPiece([&size](QStringView piece) { size += piece.size(); });
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    bool encoded = true;
    const QStringView sourceText = m_data.sourceText();
    const QByteArray& sourceBytes = m_data.sourceBytes();
    forEachPiece([&](QStringView piece) {
        // Where the piece lies within the text as read, by comparing addresses as integers.
        const auto at = reinterpret_cast<quintptr>(piece.data());
        const auto source = reinterpret_cast<quintptr>(sourceText.data());
        if (at >= source
            && at + quintptr(piece.size()) * sizeof(QChar) <= source + quintptr(sourceText.size()) * sizeof(QChar)) {
            const qsizetype offset = qsizetype((at - source) / sizeof(QChar));
            std::memcpy(out, sourceBytes.constData() + offset, std::size_t(piece.size()));
            out += piece.size();
            return;
        }
        for (const QChar c : piece) {
            const int code = codePage.codeOf(c);
            encoded = encoded && code >= 0;
            *out++ = char(code);
        }
    });
    return encoded ? Result<QByteArray>(keepOffMark(std::move(bytes))) : unmappable();
}

bool ProfileDocument::hasSection(QStringView section) const
{
    const platform::ProfileSection* found = m_data.section(section);
    return found && found->hasHeader();
}

QString ProfileDocument::value(QStringView section, QStringView key) const
{
    return m_data.value(section, key);
}

QStringList ProfileDocument::numberedList(QStringView section, QStringView prefix) const
{
    return m_data.numberedList(section, prefix);
}

QString ProfileDocument::nameProblem(QStringView name, QStringView what, QChar separator)
{
    if (name.isEmpty())
        return QStringLiteral("The %1 is empty.").arg(what);
    if (hasLineBreakOrNul(name))
        return QStringLiteral("The %1 may not hold a line break or NUL character.").arg(what);
    if (name.contains(separator))
        return QStringLiteral("The %1 “%2” may not hold “%3”.").arg(what, name, separator);
    if (name.front() == u'[' || name.front() == u';')
        return QStringLiteral("The %1 “%2” may not begin with “%3”.").arg(what, name, name.first(1));
    if (hasOuterBlanks(name))
        return QStringLiteral("The %1 “%2” may not begin or end with a blank.").arg(what, name);
    return {};
}

QString ProfileDocument::sectionNameProblem(QStringView name, QStringView what)
{
    // A header ends at its first "]".
    return nameProblem(name, what, u']');
}

QString ProfileDocument::keyNameProblem(QStringView name)
{
    // A key ends at its first "=".
    return nameProblem(name, u"key name", u'=');
}

QString ProfileDocument::valueProblem(QStringView value)
{
    if (hasLineBreakOrNul(value))
        return QStringLiteral("The value may not hold a line break or NUL character.");
    return {};
}

Status ProfileDocument::check(const QString& section, const QString& key, const QString& value) const
{
    for (const QString& problem : {sectionNameProblem(section), keyNameProblem(key), valueProblem(value)}) {
        if (!problem.isEmpty())
            return fail(problem + u" Nothing was written.");
    }
    // Every character takes a byte at least: a longer value is refused before it is encoded or cut.
    const auto tooLong = [&] {
        return fail(QStringLiteral("“%1” in [%2] would be longer than the %3 characters a profile value can hold. "
                                   "Nothing was written.")
                        .arg(key, section)
                        .arg(kMaxValueBytes));
    };
    if (value.size() > kMaxValueBytes)
        return tooLong();
    // The message names where, never what: the value may be a password or a card number.
    for (const QString* text : {&section, &key, &value}) {
        if (!m_data.codePage().encode(*text))
            return fail(QStringLiteral("“%1” in [%2] holds a character that the code page %3 cannot hold. "
                                       "Nothing was written.")
                            .arg(key, section, m_data.codePage().name()));
    }
    if (m_data.codePage().cutToBytes(value, kMaxValueBytes).size() != value.size())
        return tooLong();
    return {};
}

Status ProfileDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    if (auto checked = check(section, key, value); !checked)
        return checked;
    platform::ProfileSection* target = m_data.section(section);
    if (!target || !target->hasHeader())
        target = &m_data.appendSection(m_data.keep(section));
    if (const qsizetype at = target->find(key); at >= 0) {
        // The key keeps its spelling.
        target->replace(at, keyEntry(target->entries()[std::size_t(at)].name.toString(), writtenValue(value)));
        return {};
    }
    // After the section's last key: comments and other lines after it stay where they are.
    const auto& entries = target->entries();
    qsizetype at = qsizetype(entries.size());
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (entries[std::size_t(i)].isKey) {
            at = i + 1;
            break;
        }
    }
    target->insert(at, keyEntry(key, writtenValue(value)));
    return {};
}

void ProfileDocument::removeKey(QStringView section, QStringView key)
{
    if (platform::ProfileSection* target = m_data.section(section))
        target->removeKey(key);
}

void ProfileDocument::removeSection(QStringView section)
{
    m_data.removeSections(section);
}

void ProfileDocument::removeSections(const QSet<QString>& folded)
{
    m_data.removeSectionsWhere([&folded](QStringView name) { return folded.contains(platform::profileNameKey(name)); });
}

Status ProfileDocument::setNumberedList(const QString& section, const QString& prefix, const QStringList& values)
{
    for (qsizetype n = 0; n < values.size(); ++n) {
        if (values[n].isEmpty())
            return fail(QStringLiteral("An entry of a list may not be empty. Nothing was written."));
        if (auto checked = check(section, numbered(prefix, n + 1), values[n]); !checked)
            return checked;
    }
    for (qsizetype n = 0; n < values.size(); ++n)
        static_cast<void>(setValue(section, numbered(prefix, n + 1), values[n]));
    for (qsizetype n = values.size() + 1; !value(section, numbered(prefix, n)).isEmpty(); ++n)
        removeKey(section, numbered(prefix, n));
    return {};
}

} // namespace kiv::store
