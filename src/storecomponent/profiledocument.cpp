/*
 * Keeps a profile of [section] headers and key=value lines as an editable model and lays it out
 * again as bytes in its code page. A value is checked before the model changes; each change is
 * counted and recorded as an edit, which replay can apply to other data. serialize encodes
 * everything on each call. serializeChanges keeps the bytes of its last successful run with one
 * piece for each section, in the order of the model's sections, and encodes only the sections
 * touched since. Whatever adds or removes a section therefore has to bring the pieces along in the
 * same step.
 */
#include "profiledocument.h"

#include "platform/profileline.h"

#include <atomic>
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
    // A single quote character is no pair, hence the size test. A value "a" that carries its own
    // quotes is written as ""a"", so that the reader takes off the outer pair and gives back the
    // inner one.
    const bool quoted
        = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    if (hasOuterBlanks(value) || quoted)
        return u'"' + value + u'"';
    return value;
}

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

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
    // One count for the whole process: each document made from data gets its own number, beginning
    // with 1, even when several threads parse at once.
    static std::atomic<quint64> parses = 0;
    m_origin = ++parses;
}

ProfileDocument ProfileDocument::parse(const QByteArray& bytes, const platform::CodePage& codePage)
{
    return ProfileDocument(platform::ProfileData::parse(bytes, codePage));
}

ProfileDocument ProfileDocument::copyOf(const platform::ProfileData& data)
{
    return ProfileDocument(data.copy());
}

// An entry holds views, not strings, so name and value are first joined into one text that the
// model keeps. For Nr and 12 the kept text is Nr=12: the first 2 characters are the name, and the
// value begins at 3, past the equals sign.
platform::ProfileEntry ProfileDocument::keyEntry(const QString& name, const QString& written)
{
    const QStringView text = m_data.keep(name + u'=' + written);
    return platform::ProfileEntry::key(text.first(name.size()), text.sliced(name.size() + 1));
}

// Gives put the section's text in file order, piece by piece, without building a string. Every
// line ends in CRLF here, whatever the file as read used. The single-byte path of appendEncoded
// runs it twice, once to measure and once to write, so both runs have to yield the same pieces.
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

// Sections that share the name are joined in file order; the result is empty when none has it.
QString ProfileDocument::sectionText(QStringView name) const
{
    QString text;
    for (const platform::ProfileSection& section : m_data.sections()) {
        if (section.hasHeader() && platform::sameProfileName(section.name(), name))
            forEachPiece(section, [&text](QStringView piece) { text.append(piece); });
    }
    return text;
}

std::unexpected<Error> ProfileDocument::unmappable() const
{
    return fail(QStringLiteral("The file holds text that the code page %1 cannot hold; it was left as it was.")
                    .arg(m_data.codePage().name()));
}

// Answers false when a character has no code in the code page. By then out may already have grown
// by unusable bytes, so the callers give up the whole buffer on failure.
bool ProfileDocument::appendEncoded(const platform::ProfileSection& section, QByteArray& out) const
{
    const platform::CodePage& codePage = m_data.codePage();
    // Here characters and bytes need not match one to one, so the section is put together as text
    // and encoded as a whole.
    if (m_data.isUtf8() || !codePage.isSingleByte()) {
        QString text;
        forEachPiece(section, [&text](QStringView piece) { text.append(piece); });
        if (m_data.isUtf8()) {
            out += text.toUtf8();
            return true;
        }
        auto bytes = codePage.encode(text);
        if (bytes)
            out += *bytes;
        return bytes.has_value();
    }
    // One byte for each character: the bytes are laid out at once. A line as read stands at the same
    // place in the bytes as read as in their text, so it is copied from there.
    qsizetype size = 0;
    forEachPiece(section, [&size](QStringView piece) { size += piece.size(); });
    const qsizetype start = out.size();
    out.resize(start + size);
    char* write = out.data() + start;
    bool encoded = true;
    const QStringView sourceText = m_data.sourceText();
    const QByteArray& sourceBytes = m_data.sourceBytes();
    forEachPiece(section, [&](QStringView piece) {
        // Where the piece lies within the text as read, by comparing addresses as integers.
        const auto at = reinterpret_cast<quintptr>(piece.data());
        const auto source = reinterpret_cast<quintptr>(sourceText.data());
        // Only a piece that lies wholly within the text as read can be copied. With the text at
        // address 1000 and a piece at 1006, the offset is 6 / 2 = 3 characters and so 3 bytes.
        // Brackets, line ends and newly set values lie elsewhere and are encoded below. Copied
        // bytes are not looked up again, so they cannot make the encoding fail.
        if (at >= source
            && at + quintptr(piece.size()) * sizeof(QChar) <= source + quintptr(sourceText.size()) * sizeof(QChar)) {
            const qsizetype offset = qsizetype((at - source) / sizeof(QChar));
            std::memcpy(write, sourceBytes.constData() + offset, std::size_t(piece.size()));
            write += piece.size();
            return;
        }
        for (const QChar c : piece) {
            const int code = codePage.codeOf(c);
            // One failure sticks, but the loop goes on and still writes a byte for each character,
            // which keeps write in step with the size measured before.
            encoded = encoded && code >= 0;
            *write++ = char(code);
        }
    });
    return encoded;
}

// Normalising drops blank lines, so a line that begins with the bytes of a byte-order mark could
// become the first and make the next read take the file for UTF-8 (or lose a character of a UTF-8
// file). Such a line keeps a blank line before it.
QByteArray ProfileDocument::prefixFor(QByteArrayView start) const
{
    // A UTF-8 file always gets its mark. The test below needs no more than the first three bytes
    // of the body, which is why serializeChanges can pass just those.
    QByteArray prefix = m_data.isUtf8() ? kByteOrderMark : QByteArray();
    if (start.startsWith(kByteOrderMark))
        prefix += "\r\n";
    return prefix;
}

// Leaves the kept bytes and pieces of serializeChanges alone, so it can be called between two of
// its runs without changing what the next one reports.
Result<QByteArray> ProfileDocument::serialize() const
{
    QByteArray bytes;
    bytes.reserve(m_data.sourceText().size() + 64);
    for (const platform::ProfileSection& section : m_data.sections()) {
        if (!appendEncoded(section, bytes))
            return unmappable();
    }
    if (const QByteArray prefix = prefixFor(bytes); !prefix.isEmpty())
        bytes.prepend(prefix);
    return bytes;
}

// The flag in the result tells whether the bytes equal those of the run before; the first run has
// nothing to compare with and answers false. When a section cannot be encoded, bytes, pieces and
// touched marks all stay as they were, so the next call tries the same sections again.
Result<ProfileDocument::Serialized> ProfileDocument::serializeChanges()
{
    const std::vector<platform::ProfileSection>& sections = m_data.sections();
    if (!m_serialised) {
        QByteArray body;
        body.reserve(m_data.sourceText().size() + 64);
        std::vector<Piece> pieces;
        pieces.reserve(sections.size());
        for (const platform::ProfileSection& section : sections) {
            const qsizetype at = body.size();
            if (!appendEncoded(section, body))
                return unmappable();
            // Offsets count from the start of the body, not of m_bytes. The prefix can then change
            // its length without moving them; m_bodyAt holds the difference.
            pieces.push_back({at, body.size() - at, false});
        }
        const QByteArray prefix = prefixFor(body);
        if (!prefix.isEmpty())
            body.prepend(prefix);
        m_bytes = std::move(body);
        m_bodyAt = prefix.size();
        m_pieces = std::move(pieces);
        m_serialised = true;
        m_reshaped = false;
        return Serialized {m_bytes, false};
    }

    // The touched sections afresh; the document is changed only once all of them could be encoded.
    const char* old = m_bytes.constData() + m_bodyAt;
    std::vector<QByteArray> fresh;
    // An added or removed section rules out equal bytes from the start. It also keeps the
    // comparison below from reading the piece of a new section, whose offset and size mean nothing
    // yet.
    bool same = !m_reshaped;
    qsizetype size = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Piece& piece = m_pieces[i];
        if (!piece.touched) {
            size += piece.size;
            continue;
        }
        // fresh holds the touched sections only, in section order. The two loops further down walk
        // it with their own index f, which moves on at each touched piece.
        QByteArray& bytes = fresh.emplace_back();
        if (!appendEncoded(sections[i], bytes))
            return unmappable();
        same = same && QByteArrayView(bytes) == QByteArrayView(old + piece.offset, piece.size);
        size += bytes.size();
    }
    // Reached, for example, when a value was set and then set back, or when a key to be removed
    // was not there. Clearing the marks spares the next call the same encoding.
    if (same) {
        for (Piece& piece : m_pieces)
            piece.touched = false;
        return Serialized {m_bytes, true};
    }

    // The first bytes of the sections decide the prefix.
    QByteArray start;
    // A section may give fewer than three bytes, so the start is gathered across sections: if the
    // first yields 2 bytes, 1 more is taken from the next, and the loop ends.
    for (std::size_t i = 0, f = 0; i < sections.size() && start.size() < kByteOrderMark.size(); ++i) {
        const Piece& piece = m_pieces[i];
        const QByteArrayView bytes
            = piece.touched ? QByteArrayView(fresh[f++]) : QByteArrayView(old + piece.offset, piece.size);
        start += bytes.first(std::min(bytes.size(), kByteOrderMark.size() - start.size()));
    }
    const QByteArray prefix = prefixFor(start);

    // Laid out at once: the untouched sections that lay one after another are copied as one run.
    QByteArray bytes(prefix.size() + size, Qt::Uninitialized);
    // The buffer begins uninitialised. Prefix, fresh sections and runs together fill exactly
    // prefix.size() + size bytes, so none is left unset.
    std::memcpy(bytes.data(), prefix.constData(), std::size_t(prefix.size()));
    char* body = bytes.data() + prefix.size();
    qsizetype at = 0;
    qsizetype runFrom = 0;
    qsizetype runSize = 0;
    // at already counts the sections of the open run, so the run belongs runSize bytes before it.
    // It has to be closed before at moves past anything that is not part of it.
    const auto endRun = [&] {
        std::memcpy(body + at - runSize, old + runFrom, std::size_t(runSize));
        runSize = 0;
    };
    std::vector<Piece> pieces(sections.size());
    for (std::size_t i = 0, f = 0; i < sections.size(); ++i) {
        const Piece& piece = m_pieces[i];
        if (piece.touched) {
            endRun();
            const QByteArray& made = fresh[f++];
            std::memcpy(body + at, made.constData(), std::size_t(made.size()));
            pieces[i] = {at, made.size(), false};
            at += made.size();
            continue;
        }
        // A removed section leaves a gap in the old bytes. With pieces at 0 (40 bytes), 40 (60)
        // and 100 (30) and the middle one removed, the last has offset 100 where the run would go
        // on at 40. The first 40 bytes are copied and a new run begins at 100.
        if (runSize > 0 && piece.offset != runFrom + runSize)
            endRun();
        if (runSize == 0)
            runFrom = piece.offset;
        runSize += piece.size;
        pieces[i] = {at, piece.size, false};
        at += piece.size;
    }
    endRun();
    // old points into the former bytes and must not be used from here on, so the last run has to
    // be copied before.
    m_bytes = std::move(bytes);
    m_bodyAt = prefix.size();
    m_pieces = std::move(pieces);
    m_reshaped = false;
    return Serialized {m_bytes, false};
}

// Applies recorded edits, in their order, to data held outside a document. The data is moved into
// a temporary document and back, so the edits go through the same methods that first made them;
// what that document records itself is dropped with it.
void ProfileDocument::replay(platform::ProfileData& data, const std::vector<Edit>& edits)
{
    ProfileDocument document(std::move(data));
    for (const Edit& edit : edits) {
        switch (edit.kind) {
        case Edit::Kind::SetValue:
            // Checked when it was first made, against the same content: it cannot fail here.
            static_cast<void>(document.setValue(edit.section, edit.key, edit.value));
            break;
        case Edit::Kind::RemoveKey:
            document.removeKey(edit.section, edit.key);
            break;
        case Edit::Kind::RemoveSection:
            document.removeSection(edit.section);
            break;
        case Edit::Kind::RemoveSections:
            document.removeSections(edit.sections);
            break;
        }
    }
    data = std::move(document.m_data);
}

// section must point into the model's own list, as its index is worked out from its address. Once
// bytes are kept, m_pieces must already have an entry at that index.
void ProfileDocument::touch(const platform::ProfileSection* section)
{
    ++m_changes;
    if (m_serialised)
        m_pieces[std::size_t(section - m_data.sections().data())].touched = true;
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

// Returns the message for the first rule the name breaks, or an empty string when it breaks none.
// The empty name is ruled out first because the later tests read its first character.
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

// Changes nothing, so callers can check a whole batch before they write the first value. An empty
// value passes.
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
    // The limit is in bytes: in a code page with longer characters a value can pass the count
    // above and still be too long. If cutting it to the limit would drop anything, it is refused
    // rather than shortened.
    if (m_data.codePage().cutToBytes(value, kMaxValueBytes).size() != value.size())
        return tooLong();
    return {};
}

// Every check comes before the first change, so a refused value leaves model, edits and pieces
// untouched. Setting the value a key already has still counts as a change and is recorded.
Status ProfileDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    if (auto checked = check(section, key, value); !checked)
        return checked;
    platform::ProfileSection* target = m_data.section(section);
    if (!target || !target->hasHeader()) {
        target = &m_data.appendSection(m_data.keep(section));
        // The new section stands last, and so does its piece. It has to be there before touch
        // marks it.
        if (m_serialised)
            m_pieces.emplace_back();
        m_reshaped = true;
    }
    touch(target);
    m_edits.push_back({Edit::Kind::SetValue, section, key, value});
    if (const qsizetype at = target->find(key); at >= 0) {
        // The key keeps its spelling.
        target->replace(at, keyEntry(target->entries()[std::size_t(at)].name.toString(), writtenValue(value)));
        return {};
    }
    // After the section's last key: comments and other lines after it stay where they are.
    const auto& entries = target->entries();
    // With two keys followed by a comment, at begins at 3, the search stops at the second key
    // (index 1), and the new key goes in at 2, before the comment. A section without keys gets it
    // at the end.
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

// Does nothing when the section is missing. When only the key is missing, the change is still
// counted and recorded, and the next serializeChanges finds the section's bytes equal.
void ProfileDocument::removeKey(QStringView section, QStringView key)
{
    if (platform::ProfileSection* target = m_data.section(section)) {
        touch(target);
        m_edits.push_back({Edit::Kind::RemoveKey, section.toString(), key.toString(), {}});
        target->removeKey(key);
    }
}

void ProfileDocument::removeSection(QStringView section)
{
    ++m_changes;
    m_edits.push_back({Edit::Kind::RemoveSection, section.toString(), {}, {}});
    // The sections the model removes, which are those a header of that name begins.
    const QStringView wanted = platform::trimBlanks(section);
    const std::vector<platform::ProfileSection>& sections = m_data.sections();
    // Runs from the end so that erasing a piece does not shift those still to be visited. For
    // sections A, B, A, C and the name A, pieces 2 and 0 go, and those of B and C stay in order.
    // This has to happen before the model drops the sections, while indexes still match.
    for (std::size_t i = sections.size(); i-- > 0;) {
        if (sections[i].hasHeader() && platform::sameProfileName(sections[i].name(), wanted)) {
            m_reshaped = true;
            if (m_serialised)
                m_pieces.erase(m_pieces.begin() + qsizetype(i));
        }
    }
    m_data.removeSections(section);
}

// folded holds names in the form platform::profileNameKey gives; a name in another form would
// match nothing. An empty set is not counted as a change.
void ProfileDocument::removeSections(const QSet<QString>& folded)
{
    if (folded.isEmpty())
        return;
    ++m_changes;
    m_edits.push_back({Edit::Kind::RemoveSections, {}, {}, {}, folded});
    const auto removed = [&folded](QStringView name) { return folded.contains(platform::profileNameKey(name)); };
    // The kept bytes of the sections that stay, in one pass, as removeSection keeps them for one name.
    const std::vector<platform::ProfileSection>& sections = m_data.sections();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].hasHeader() && removed(platform::trimBlanks(sections[i].name()))) {
            m_reshaped = true;
            continue;
        }
        // Moves the pieces that stay to the front. If section 1 of 0 to 3 is removed, piece 2
        // moves to 1 and piece 3 to 2, and the resize below cuts the list to 3.
        if (m_serialised)
            m_pieces[kept] = std::move(m_pieces[i]);
        ++kept;
    }
    if (m_serialised)
        m_pieces.resize(kept);
    m_data.removeSectionsWhere(removed);
}

// Entries are numbered from 1. Setting A, X over A, B, C writes only number 2 and then removes
// number 3. All entries that differ are checked before any is written, so a refused one leaves the
// list as it was.
Status ProfileDocument::setNumberedList(const QString& section, const QString& prefix, const QStringList& values)
{
    // Only the entries that read differently are written, so that a name added to a long list costs
    // that name, not the list.
    const QStringList current = numberedList(section, prefix);
    // Compares with the list as it stood at the start, so both loops pick the same entries even
    // while the second one writes.
    const auto differs = [&](qsizetype n) { return n >= current.size() || current[n] != values[n]; };
    for (qsizetype n = 0; n < values.size(); ++n) {
        if (values[n].isEmpty())
            return fail(QStringLiteral("An entry of a list may not be empty. Nothing was written."));
        if (!differs(n))
            continue;
        if (auto checked = check(section, numbered(prefix, n + 1), values[n]); !checked)
            return checked;
    }
    for (qsizetype n = 0; n < values.size(); ++n) {
        // The same section, key and value passed the check in the loop above, so the result needs
        // no second look.
        if (differs(n))
            static_cast<void>(setValue(section, numbered(prefix, n + 1), values[n]));
    }
    // Clears what a longer old list left behind, up to the first number without a value. Left in
    // place, those entries would still follow the new ones.
    for (qsizetype n = values.size() + 1; !value(section, numbered(prefix, n)).isEmpty(); ++n)
        removeKey(section, numbered(prefix, n));
    return {};
}

} // namespace kiv::store
