#pragma once

#include "platform/profiledata.h"
#include "platform/result.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kiv::store {

// A profile file held line by line and changed as the Windows profile writer changes it: a new key
// goes after the last key of its section, a new section at the end, a replaced key keeps its place
// and spelling, and the first of duplicate keys or sections is the one that counts. Written out,
// every line is normalised (CR LF, no indentation, no blank lines, key=value) and comments stay. One
// blank line stays: the one before a line that would otherwise come first and begin with the bytes of
// a UTF-8 byte-order mark, which would make the next read take the file for UTF-8.
//
// Unlike the Windows writer it refuses whatever would read back differently: line breaks and NUL,
// names that would change the file's structure, characters the code page cannot hold, values the
// reader would cut. A refused change leaves the document as it was.
//
// It is the reader's model of the file (platform::ProfileData) with these rules for changing it, so
// the document and the reader can never disagree on what the file says.
//
// A document kept from change to change serialises only what changed: it keeps the bytes it last
// gave and where each section's lie in them, and a section no change touched since is copied from
// there, so a change of one basket costs the basket's lines and one copy of the bytes, not a pass
// over every line of the file. The bytes are the same as a whole serialisation's.
class ProfileDocument final
{
public:
    explicit ProfileDocument(platform::CodePage codePage = platform::CodePage());

    // The bytes of a file as the reader takes them: UTF-8 after a byte-order mark, ANSI otherwise.
    static ProfileDocument parse(const QByteArray& bytes, const platform::CodePage& codePage);
    // A document of what the model says, which a change leaves as it is.
    static ProfileDocument copyOf(const platform::ProfileData& data);
    // The file in the same encoding, the byte-order mark kept, every section serialised.
    Result<QByteArray> serialize() const;
    // The same bytes, with the sections that no change touched since the last call copied from the
    // bytes it gave (every section at the first call). same: they are the bytes the last call gave.
    struct Serialized
    {
        QByteArray bytes;
        bool same = false;
    };
    Result<Serialized> serializeChanges();
    // Counts every change made to the document, for a holder that must know whether a change that
    // failed left something behind.
    quint64 changes() const { return m_changes; }
    // One change as made, to make another document of the same content the same.
    struct Edit
    {
        enum class Kind
        {
            SetValue,
            RemoveKey,
            RemoveSection,
            RemoveSections,
        };
        Kind kind;
        QString section;
        QString key;
        QString value;
        QSet<QString> sections = {}; // RemoveSections': the names, folded as profileNameKey folds them
    };
    // The changes made since the last call, in order.
    std::vector<Edit> takeEdits() { return std::exchange(m_edits, {}); }
    // Makes the same changes to a model that holds what this document held before them.
    static void replay(platform::ProfileData& data, const std::vector<Edit>& edits);

    // Which parse the document comes from: documents of two parses, even of the same bytes, differ in
    // it, so a reader of the document can keep what it found out for as long as it is the same.
    quint64 origin() const { return m_origin; }
    // The bytes the last serializeChanges() gave; empty before it.
    const QByteArray& serialised() const { return m_bytes; }

    bool hasSection(QStringView section) const;
    // The value as the profile read gives it: the empty text when anything is missing.
    QString value(QStringView section, QStringView key) const;
    // prefix + 1, prefix + 2, … up to the first empty value, as every reader counts.
    QStringList numberedList(QStringView section, QStringView prefix = {}) const;
    // Every section of that name as it would be written, header, keys and comments, in file order.
    QString sectionText(QStringView section) const;

    Status setValue(const QString& section, const QString& key, const QString& value);
    // Removes the key from the section the reader sees (every spelling of it there).
    void removeKey(QStringView section, QStringView key);
    // Removes every section of that name, so no later copy comes to light.
    void removeSection(QStringView section);
    // Removes every section whose name, folded as profile names compare, is among folded: many at once in
    // one pass over the file.
    void removeSections(const QSet<QString>& folded);
    // Writes the list as prefix + 1 … prefix + n and removes the entries that followed, so the list
    // never has a gap and nothing hidden behind an old gap comes to light.
    Status setNumberedList(const QString& section, const QString& prefix, const QStringList& values);

    // Why a name or value would change the file's structure, or the empty text. what names the
    // name in the sentence ("basket name").
    static QString sectionNameProblem(QStringView name, QStringView what = u"section name");
    static QString keyNameProblem(QStringView name);
    static QString valueProblem(QStringView value);

    // The reader gives back at most this many bytes of a value.
    static constexpr qsizetype kMaxValueBytes = platform::ProfileData::kMaxValueBytes;

    // The model as changed, for the reader's cache once it is the file's content.
    const platform::ProfileData& data() const { return m_data; }
    platform::ProfileData takeData() && { return std::move(m_data); }
    // How many texts changes have kept in the model (see ProfileData::keptTexts).
    qsizetype keptTexts() const { return m_data.keptTexts(); }

private:
    explicit ProfileDocument(platform::ProfileData data);
    platform::ProfileEntry keyEntry(const QString& name, const QString& written);
    static QString nameProblem(QStringView name, QStringView what, QChar separator);
    // Calls put(QStringView) for each piece of the file's text in order; of one section's text.
    template<typename Put> void forEachPiece(Put&& put) const;
    template<typename Put> static void forEachPiece(const platform::ProfileSection& section, Put&& put);
    Status check(const QString& section, const QString& key, const QString& value) const;
    // A section's text in the file's encoding, appended to out; false when the code page cannot
    // hold a character of it.
    bool appendEncoded(const platform::ProfileSection& section, QByteArray& out) const;
    // What goes before the sections' bytes: the byte-order mark of a UTF-8 file, and the blank line
    // that keeps a line beginning with its bytes from coming first.
    QByteArray prefixFor(QByteArrayView start) const;
    void touch(const platform::ProfileSection* section);
    std::unexpected<Error> unmappable() const;

    platform::ProfileData m_data;
    quint64 m_changes = 0;
    std::vector<Edit> m_edits;
    quint64 m_origin = 0;

    // Where each section's bytes lie in the bytes last serialised (after their prefix), and whether a
    // change touched it since. Empty until the first serialiseChanges(), then one for each section.
    struct Piece
    {
        qsizetype offset = 0;
        qsizetype size = 0;
        bool touched = true;
    };
    QByteArray m_bytes;
    qsizetype m_bodyAt = 0;
    std::vector<Piece> m_pieces;
    bool m_serialised = false;
    bool m_reshaped = false; // sections added or removed since
};

} // namespace kiv::store
