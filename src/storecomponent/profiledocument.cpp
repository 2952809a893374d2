#include "profiledocument.h"

#include "platform/profileline.h"

#include <cstring>

namespace kiv::store {

namespace {

using platform::ProfileLine;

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

QString numbered(const QString& prefix, qsizetype n)
{
    return prefix + QString::number(n);
}

} // namespace

ProfileDocument::Line ProfileDocument::keyLine(const QString& name, const QString& written)
{
    const QString& text = m_written.emplace_back(name + u'=' + written);
    return Line {QStringView(text).first(name.size()), QStringView(text).sliced(name.size() + 1), true};
}

ProfileDocument::ProfileDocument(platform::CodePage codePage)
    : m_codePage(std::move(codePage))
{
    m_sections.push_back(Section {{}, false, {}, {}, false});
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes, const platform::CodePage& codePage)
{
    ProfileDocument document(codePage);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        document.m_utf8 = true;
        document.m_source = QString::fromUtf8(bytes.sliced(3));
    } else {
        document.m_source = codePage.decode(bytes);
        document.m_sourceBytes = bytes;
    }
    platform::forEachProfileLine(document.m_source, [&document](const ProfileLine& line) {
        switch (line.kind) {
        case ProfileLine::Kind::Blank:
            break;
        case ProfileLine::Kind::Section: {
            // Sections of one file tend to be alike: room for as many lines as the one before.
            const std::size_t room = document.m_sections.back().lines.size();
            document.m_sections.push_back(Section {line.name, true, {}, {}, false});
            document.m_sections.back().lines.reserve(room);
            break;
        }
        case ProfileLine::Kind::Key:
            document.m_sections.back().lines.push_back(Line {line.name, line.value, true});
            break;
        case ProfileLine::Kind::Comment:
        case ProfileLine::Kind::Other:
            document.m_sections.back().lines.push_back(Line {{}, platform::trimBlanks(line.text), false});
            break;
        }
    });
    return document;
}

template<typename Put> void ProfileDocument::forEachPiece(Put&& put) const
{
    for (const Section& section : m_sections) {
        if (section.hasHeader) {
            put(u"[");
            put(section.name);
            put(u"]\r\n");
        }
        for (const Line& line : section.lines) {
            if (line.isKey) {
                put(line.name);
                put(u"=");
            }
            put(line.text);
            put(u"\r\n");
        }
    }
}

Result<QByteArray> ProfileDocument::serialize() const
{
    const auto unmappable = [this] {
        return fail(QStringLiteral("The file holds text that the code page %1 cannot hold; it was left as it was.")
                        .arg(m_codePage.name()));
    };
    if (m_utf8 || !m_codePage.isSingleByte()) {
        QString text;
        forEachPiece([&text](QStringView piece) { text.append(piece); });
        if (m_utf8)
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        auto bytes = m_codePage.encode(text);
        return bytes ? bytes : unmappable();
    }
    // One byte for each character: the bytes are laid out at once. A line as read stands at the same
    // place in the bytes as read as in their text, so it is copied from there.
    qsizetype size = 0;
    forEachPiece([&size](QStringView piece) { size += piece.size(); });
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    bool encoded = true;
    forEachPiece([&](QStringView piece) {
        const quintptr at = quintptr(piece.data());
        const quintptr source = quintptr(m_source.constData());
        if (at >= source
            && at + quintptr(piece.size()) * sizeof(QChar) <= source + quintptr(m_source.size()) * sizeof(QChar)) {
            const qsizetype offset = qsizetype((at - source) / sizeof(QChar));
            std::memcpy(out, m_sourceBytes.constData() + offset, std::size_t(piece.size()));
            out += piece.size();
            return;
        }
        for (const QChar c : piece) {
            const int code = m_codePage.codeOf(c);
            encoded = encoded && code >= 0;
            *out++ = char(code);
        }
    });
    return encoded ? Result<QByteArray>(std::move(bytes)) : unmappable();
}

void ProfileDocument::Section::buildIndex() const
{
    index.clear();
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        if (lines[std::size_t(i)].isKey) {
            const QString folded = platform::foldProfileName(lines[std::size_t(i)].name);
            if (!index.contains(folded))
                index.insert(folded, i);
        }
    }
    indexed = true;
}

const ProfileDocument::Line* ProfileDocument::Section::key(QStringView name) const
{
    if (!indexed)
        buildIndex();
    const auto found = index.constFind(platform::foldProfileName(platform::trimBlanks(name)));
    return found == index.constEnd() ? nullptr : &lines[std::size_t(*found)];
}

ProfileDocument::Line* ProfileDocument::Section::key(QStringView name)
{
    return const_cast<Line*>(std::as_const(*this).key(name));
}

const ProfileDocument::Section* ProfileDocument::section(QStringView name) const
{
    const QStringView wanted = platform::trimBlanks(name);
    for (const Section& section : m_sections) {
        if (platform::sameProfileName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

ProfileDocument::Section* ProfileDocument::section(QStringView name)
{
    return const_cast<Section*>(std::as_const(*this).section(name));
}

bool ProfileDocument::hasSection(QStringView section) const
{
    const Section* found = this->section(section);
    return found && found->hasHeader;
}

QString ProfileDocument::value(QStringView section, QStringView key) const
{
    const Section* found = this->section(section);
    const Line* line = found ? found->key(key) : nullptr;
    if (!line)
        return {};
    return m_codePage.cutToBytes(platform::unquoteValue(line->text).toString(), kMaxValueBytes);
}

QStringList ProfileDocument::numberedList(QStringView section, QStringView prefix) const
{
    QStringList values;
    const Section* found = this->section(section);
    if (!found)
        return values;
    const QString stem = prefix.toString();
    for (qsizetype n = 1;; ++n) {
        const Line* line = found->key(numbered(stem, n));
        const QString value = line ? platform::unquoteValue(line->text).toString() : QString();
        if (value.isEmpty())
            return values;
        values.append(m_codePage.cutToBytes(value, kMaxValueBytes));
    }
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
    // The message names where, never what: the value may be a password or a card number.
    for (const QString* text : {&section, &key, &value}) {
        if (!m_codePage.encode(*text))
            return fail(QStringLiteral("“%1” in [%2] holds a character that the code page %3 cannot hold. "
                                       "Nothing was written.")
                            .arg(key, section, m_codePage.name()));
    }
    if (m_codePage.cutToBytes(value, kMaxValueBytes).size() != value.size())
        return fail(QStringLiteral("“%1” in [%2] would be longer than the %3 characters a profile value can hold. "
                                   "Nothing was written.")
                        .arg(key, section)
                        .arg(kMaxValueBytes));
    return {};
}

Status ProfileDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    if (auto checked = check(section, key, value); !checked)
        return checked;
    Section* target = this->section(section);
    if (!target || !target->hasHeader) {
        m_sections.push_back(Section {m_written.emplace_back(section), true, {}, {}, false});
        target = &m_sections.back();
    }
    if (Line* line = target->key(key)) {
        // The key keeps its spelling.
        *line = keyLine(line->name.toString(), writtenValue(value));
        return {};
    }
    // After the section's last key: comments and other lines after it stay where they are. No key
    // moves, so the index stays good.
    qsizetype at = qsizetype(target->lines.size());
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (target->lines[std::size_t(i)].isKey) {
            at = i + 1;
            break;
        }
    }
    target->lines.insert(target->lines.begin() + at, keyLine(key, writtenValue(value)));
    if (target->indexed)
        target->index.insert(platform::foldProfileName(key), at);
    return {};
}

void ProfileDocument::removeKey(QStringView section, QStringView key)
{
    Section* target = this->section(section);
    if (!target)
        return;
    const QStringView wanted = platform::trimBlanks(key);
    const auto removed = std::erase_if(target->lines, [wanted](const Line& line) {
        return line.isKey && platform::sameProfileName(line.name, wanted);
    });
    if (removed > 0)
        target->indexed = false;
}

void ProfileDocument::removeSection(QStringView section)
{
    const QStringView wanted = platform::trimBlanks(section);
    std::erase_if(m_sections, [wanted](const Section& candidate) {
        return candidate.hasHeader && platform::sameProfileName(candidate.name, wanted);
    });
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
