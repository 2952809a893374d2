#pragma once

#include "codepage.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kiv::platform {

// One line of a section as the profile model holds it. Its texts point into the file's decoded text
// or into texts the model keeps, so a file is indexed without copying a line of it.
struct ProfileEntry
{
    QStringView name; // a key's name as spelled in the file
    QStringView text; // a key's value as written (trimmed, quotes on), or a whole comment or other line
    bool isKey = false;

    static ProfileEntry key(QStringView name, QStringView text);
    static ProfileEntry other(QStringView text);
};

// A slot of an index: position + 1 (0: free) and the hash of the name there, so that a probe reads
// the entry only when the hashes agree.
struct ProfileSlot
{
    quint32 position = 0;
    quint32 hash = 0;
};

// Whether an index is built: set once its table is complete, read without a lock; copied as its value.
class IndexFlag final
{
public:
    IndexFlag() = default;
    IndexFlag(const IndexFlag& other)
        : m_set(other.isSet())
    {
    }
    IndexFlag& operator=(const IndexFlag& other)
    {
        set(other.isSet());
        return *this;
    }
    bool isSet() const { return m_set.load(std::memory_order_acquire); }
    void set(bool value) const { m_set.store(value, std::memory_order_release); }

private:
    mutable std::atomic<bool> m_set {false};
};

// The lines of one section in file order, with an index of each key name's first entry.
class ProfileSection final
{
public:
    ProfileSection(QStringView name, bool hasHeader, CodePage codePage);

    QStringView name() const { return m_name; }
    // False only for the lines before the first header.
    bool hasHeader() const { return m_hasHeader; }
    std::span<const ProfileEntry> entries() const
    {
        return m_owned ? std::span<const ProfileEntry>(m_entries)
                       : std::span<const ProfileEntry>(m_parsed, m_parsedCount);
    }

    // The value as the profile read gives it; the empty text when the key is missing.
    QString value(QStringView key) const;
    // The values of prefix + 1, prefix + 2, … up to the first missing or empty one: the same answer
    // as reading those keys one by one, found in one pass over the section.
    QStringList numberedList(QStringView prefix) const;
    // The same values as views into the model's texts, good while the model lives: for a reader of a
    // long list that copies none of it.
    std::vector<QStringView> numberedValues(QStringView prefix) const;
    // The position of the first entry of the key's name, or -1.
    qsizetype find(QStringView key) const;

    // Changes, for the editable document; positions are those of entries().
    void append(const ProfileEntry& entry);
    void insert(qsizetype at, const ProfileEntry& entry);
    void replace(qsizetype at, const ProfileEntry& entry);
    // Removes every key of that name; the number removed.
    qsizetype removeKey(QStringView key);

private:
    friend class ProfileData;
    void buildIndex() const;
    void addToIndex(qsizetype at) const;
    std::optional<QStringView> keyAt(qsizetype at) const
    {
        const ProfileEntry& entry = entries()[std::size_t(at)];
        return entry.isKey ? std::optional(entry.name) : std::nullopt;
    }

    QStringView m_name;
    bool m_hasHeader = true;

    CodePage m_codePage;
    // The entries as parsed lie in the model's one array of entries; a change copies them here first.
    std::vector<ProfileEntry>& ownEntries();
    const ProfileEntry* m_parsed = nullptr;
    std::size_t m_parsedCount = 0;
    bool m_owned = false;
    std::vector<ProfileEntry> m_entries;
    // Open addressing over key positions, built at the first lookup.
    mutable std::vector<ProfileSlot> m_slots;
    IndexFlag m_indexed;
};

// A profile file parsed into sections, for lookups with the Windows semantics. The read-only
// snapshot of the profile reader and the store component's editable document are both this model.
class ProfileData final
{
public:
    explicit ProfileData(CodePage codePage = CodePage());
    // Sections point into the model's own array of entries: a model moves; copy() makes one of its own.
    ProfileData(ProfileData&&) = default;
    ProfileData& operator=(ProfileData&&) = default;
    ProfileData(const ProfileData&) = delete;
    ProfileData& operator=(const ProfileData&) = delete;

    // A UTF-8 byte-order mark is honoured, otherwise the bytes are ANSI. The bytes are shared, not
    // copied: the editable document writes unchanged lines back from them.
    static ProfileData parse(const QByteArray& bytes, const CodePage& codePage);
    // A model of its own with the same content, for a change that must leave this one as it is. The
    // texts are shared, not copied; only the tables are, which costs a fraction of a parse.
    ProfileData copy() const;
    // How many texts changes have kept: a model copied from change to change keeps even the ones no
    // entry points to any more, and is better parsed afresh once it holds many.
    qsizetype keptTexts() const { return qsizetype(m_kept.size()); }

    // Null when the section is missing; the first section of a name wins.
    const ProfileSection* section(QStringView name) const;
    // For a change of the section: lists read so far are forgotten.
    ProfileSection* section(QStringView name);
    QString value(QStringView section, QStringView key) const;
    // The numbered list of the section, as ProfileSection::numberedList; an unchanged model reads
    // each list once, since a page view reads the same list again and again.
    QStringList numberedList(QStringView section, QStringView prefix) const;
    // The numbered list of the section as views, as ProfileSection::numberedValues (not kept).
    std::vector<QStringView> numberedValues(QStringView section, QStringView prefix) const;
    const std::vector<ProfileSection>& sections() const { return m_sections; }
    // Builds every index not built yet. Lookups build the index they need at their first use, safely
    // from any thread; this builds them ahead, for a model about to be read often.
    void buildIndexes() const;

    // Values are cut to this many ANSI bytes, as the profile function's buffer of 255 does.
    static constexpr qsizetype kMaxValueBytes = 254;
    // A value as written in the file, as the profile read gives it back.
    static QString valueOf(QStringView written, const CodePage& codePage);
    // The same as a view into written.
    static QStringView valueViewOf(QStringView written, const CodePage& codePage);

    const CodePage& codePage() const { return m_codePage; }
    bool isUtf8() const { return m_utf8; }
    // The text the file's entries point into, and the bytes it was decoded from (ANSI files only).
    QStringView sourceText() const { return m_source; }
    const QByteArray& sourceBytes() const { return m_sourceBytes; }

    // Changes, for the editable document.
    // Keeps a text that entries and names may point into for as long as the model lives.
    QStringView keep(QString text);
    ProfileSection& appendSection(QStringView name);
    // Removes every section of that name, so no later copy comes to light.
    void removeSections(QStringView name);
    // Removes every section whose name (as written) the predicate holds, in one pass.
    void removeSectionsWhere(const std::function<bool(QStringView name)>& removed);

private:
    void buildIndex() const;
    void addToIndex(qsizetype at) const;

    CodePage m_codePage;
    QString m_source;
    QByteArray m_sourceBytes;
    bool m_utf8 = false;
    std::deque<QString> m_kept; // texts that never move
    std::vector<ProfileEntry> m_entries; // the entries as parsed, section after section
    std::vector<ProfileSection> m_sections; // the first holds the lines before any header
    mutable std::vector<ProfileSlot> m_slots; // as in ProfileSection, over section positions
    // Lists read, by section position and prefix: held apart since a mutex cannot move, never shared
    // (copy() starts an empty one).
    struct ListCache
    {
        std::mutex mutex;
        QHash<QString, QStringList> lists;
    };
    std::shared_ptr<ListCache> m_lists = std::make_shared<ListCache>();
    IndexFlag m_indexed;
};

} // namespace kiv::platform
