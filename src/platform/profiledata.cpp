#include "profiledata.h"

#include "profileline.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::platform {

namespace {

// A hash of a name that is the same for names the profile functions take for the same: every
// character is hashed as if it were a lower-case letter (a few others then hash alike, which only
// costs a comparison), four characters at a time.
std::size_t foldedHash(QStringView name)
{
    constexpr std::uint64_t kLower = 0x0020'0020'0020'0020ull;
    constexpr std::uint64_t kMix = 0x9E37'79B9'7F4A'7C15ull;
    std::uint64_t hash = std::uint64_t(name.size()) * kMix;
    const QChar* at = name.data();
    qsizetype left = name.size();
    for (; left >= 4; left -= 4, at += 4) {
        std::uint64_t four = 0;
        std::memcpy(&four, at, sizeof four);
        hash = (hash ^ (four | kLower)) * kMix;
        hash ^= hash >> 32;
    }
    std::uint64_t rest = 0;
    for (qsizetype i = 0; i < left; ++i)
        rest |= std::uint64_t(at[i].unicode() | 0x20u) << (16 * i);
    hash = (hash ^ rest) * kMix;
    // The low bits pick the slot: every bit of the names must reach them.
    hash ^= hash >> 33;
    hash *= 0xFF51'AFD7'ED55'8CCDull;
    hash ^= hash >> 33;
    return std::size_t(hash);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The CR and LF bytes of a file: a bound of its lines, since each may end one ("a\rb\nc" is three),
// and in every code page here a byte of either is that character. Sixteen bytes at a time.
std::size_t lineEndsIn(QByteArrayView bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    std::size_t count = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each line end found adds one to its lane (0xFF is -1); the lanes are summed every 255 rounds,
    // before one of them could overflow.
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16) {
        __m128i lanes = zero;
        for (int round = 0; round < 255 && end - at >= 16; ++round, at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; at != end; ++at)
        count += std::size_t(*at == '\r') + std::size_t(*at == '\n');
    return count;
}

constexpr qsizetype kLinearNames = 8;

// Builds an index at its first use. A model read by several threads may meet its first lookup in two
// at once: one builds while the other waits; once built, a lookup reads the flag alone. Indexes are
// built once a model, so one lock for every model costs nothing.
template<typename Build> void whenIndexed(const IndexFlag& indexed, Build&& build)
{
    if (indexed.isSet())
        return;
    static std::mutex building;
    std::lock_guard lock(building);
    if (!indexed.isSet())
        build();
}

// An open-addressing table of positions (position + 1) of first names, sized for count names.
// nameAt gives the name at a position; a later position of a name already there is left out.
template<typename NameAt> void fillSlots(std::vector<ProfileSlot>& table, qsizetype count, NameAt&& nameAt)
{
    // A few names are found faster by comparing them in turn than through a table.
    if (count <= kLinearNames) {
        table.clear();
        return;
    }
    std::size_t capacity = 16;
    while (capacity < std::size_t(count) * 2)
        capacity *= 2;
    table.assign(capacity, ProfileSlot {});
    const std::size_t mask = capacity - 1;
    // The hashes first, so that the slot of a name a few places ahead is fetched from memory while
    // this one is put in: a large table is read at random.
    constexpr qsizetype kAhead = 8;
    std::vector<quint32> hashes(std::size_t(count), 0);
    for (qsizetype at = 0; at < count; ++at) {
        if (const std::optional<QStringView> name = nameAt(at))
            hashes[std::size_t(at)] = quint32(foldedHash(*name));
    }
    for (qsizetype at = 0; at < count; ++at) {
#if defined(__GNUC__)
        if (at + kAhead < count)
            __builtin_prefetch(&table[hashes[std::size_t(at + kAhead)] & mask], 1);
#endif
        const std::optional<QStringView> name = nameAt(at);
        if (!name)
            continue;
        const quint32 hash = hashes[std::size_t(at)];
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            ProfileSlot& here = table[slot];
            if (here.position == 0) {
                here = ProfileSlot {quint32(at + 1), hash};
                break;
            }
            if (here.hash == hash && sameProfileName(*nameAt(qsizetype(here.position) - 1), *name))
                break; // the first of a name wins
        }
    }
}

template<typename NameAt>
qsizetype findSlot(const std::vector<ProfileSlot>& table, qsizetype count, QStringView name, NameAt&& nameAt)
{
    if (table.empty()) {
        for (qsizetype at = 0; at < count; ++at) {
            const std::optional<QStringView> candidate = nameAt(at);
            if (candidate && sameProfileName(*candidate, name))
                return at;
        }
        return -1;
    }
    const std::size_t mask = table.size() - 1;
    const std::size_t hash = foldedHash(name);
    for (std::size_t slot = hash & mask; table[slot].position != 0; slot = (slot + 1) & mask) {
        const qsizetype at = qsizetype(table[slot].position) - 1;
        if (table[slot].hash == quint32(hash) && sameProfileName(*nameAt(at), name))
            return at;
    }
    return -1;
}

// Puts position at into a table that has room and does not hold the name yet.
void addSlot(std::vector<ProfileSlot>& table, QStringView name, qsizetype at)
{
    const std::size_t mask = table.size() - 1;
    const std::size_t hash = foldedHash(name);
    std::size_t slot = hash & mask;
    while (table[slot].position != 0)
        slot = (slot + 1) & mask;
    table[slot] = ProfileSlot {quint32(at + 1), quint32(hash)};
}

} // namespace

ProfileEntry ProfileEntry::key(QStringView name, QStringView text)
{
    return ProfileEntry {name, text, true};
}

ProfileEntry ProfileEntry::other(QStringView text)
{
    return ProfileEntry {{}, text, false};
}

ProfileSection::ProfileSection(QStringView name, bool hasHeader, CodePage codePage)
    : m_name(name)
    , m_hasHeader(hasHeader)
    , m_codePage(std::move(codePage))
{
}

void ProfileSection::buildIndex() const
{
    fillSlots(m_slots, qsizetype(entries().size()), [this](qsizetype at) { return keyAt(at); });
    m_indexed.set(true);
}

qsizetype ProfileSection::find(QStringView key) const
{
    whenIndexed(m_indexed, [this] { buildIndex(); });
    return findSlot(m_slots, qsizetype(entries().size()), trimBlanks(key), [this](qsizetype at) { return keyAt(at); });
}

QString ProfileSection::value(QStringView key) const
{
    const qsizetype at = find(key);
    return at < 0 ? QString() : ProfileData::valueOf(entries()[std::size_t(at)].text, m_codePage);
}

QStringList ProfileSection::numberedList(QStringView prefix) const
{
    QStringList values;
    for (const QStringView value : numberedValues(prefix))
        values.append(value.toString());
    return values;
}

std::vector<QStringView> ProfileSection::numberedValues(QStringView prefix) const
{
    // A key read one by one loses the blanks before the prefix, never those between it and the number.
    qsizetype start = 0;
    while (start < prefix.size() && (prefix[start] == u' ' || prefix[start] == u'\t'))
        ++start;
    const QStringView stem = prefix.sliced(start);
    const qsizetype length = stem.size();
    // A prefix that ends in a digit ("Toys2", whose baskets are Toys21, Toys22 …) takes part of each
    // key's trailing number; any other prefix is exactly the stem of its keys.
    const bool prefixEndsInDigit = length > 0 && isDigit(stem.back());
    // byNumber[n] is the first entry whose key is the prefix followed by n.
    std::vector<const ProfileEntry*> byNumber;
    const std::span<const ProfileEntry> all = entries();

    for (const ProfileEntry& entry : all) {
        const QStringView key = entry.name;
        if (!entry.isKey || key.size() <= length)
            continue;
        // A first character that differs even with the case bit set cannot begin a key of the list:
        // the lists of a section after its items (taxes, shipping rates) pass over each item this way.
        if (length > 0 && (key.front().unicode() | 0x20u) != (stem.front().unicode() | 0x20u))
            continue;
        // Where the key's trailing digits begin.
        qsizetype digits = key.size();
        while (digits > 0 && isDigit(key[digits - 1]))
            --digits;
        // The number follows the prefix exactly (with a prefix ending in a digit, the key's digits
        // may begin within it), has no leading zero and nine digits at most (a list never has more
        // entries than its section, far below that).
        if (prefixEndsInDigit ? digits > length : digits != length)
            continue;
        if (key[length] == u'0' || key.size() - length > 9 || !sameProfileName(key.first(length), stem))
            continue;
        std::size_t n = 0;
        for (qsizetype i = length; i < key.size(); ++i)
            n = n * 10 + std::size_t(key[i].unicode() - u'0');
        if (n > all.size())
            continue; // a list never has more entries than its section
        if (byNumber.size() <= n)
            byNumber.resize(n + 1, nullptr);
        if (!byNumber[n])
            byNumber[n] = &entry; // the first of a name wins
    }
    std::vector<QStringView> values;
    values.reserve(byNumber.size());

    for (std::size_t n = 1; n < byNumber.size() && byNumber[n]; ++n) {
        const QStringView value = ProfileData::valueViewOf(byNumber[n]->text, m_codePage);
        if (value.isEmpty())
            break;
        values.push_back(value);
    }
    return values;
}

void ProfileSection::addToIndex(qsizetype at) const
{
    // A table more than half full is built afresh; otherwise the new key goes in where it belongs.
    if (!m_indexed.isSet() || m_slots.size() < entries().size() * 2) {
        m_indexed.set(false);
        return;
    }
    const ProfileEntry& entry = entries()[std::size_t(at)];
    if (entry.isKey && find(entry.name) < 0)
        addSlot(m_slots, entry.name, at);
}

std::vector<ProfileEntry>& ProfileSection::ownEntries()
{
    if (!m_owned) {
        m_entries.assign(m_parsed, m_parsed + m_parsedCount);
        m_owned = true;
    }
    return m_entries;
}

void ProfileSection::append(const ProfileEntry& entry)
{
    ownEntries().push_back(entry);
    addToIndex(qsizetype(m_entries.size()) - 1);
}

void ProfileSection::insert(qsizetype at, const ProfileEntry& entry)
{
    if (at == qsizetype(entries().size()))
        return append(entry);
    std::vector<ProfileEntry>& own = ownEntries();
    own.insert(own.begin() + at, entry);
    m_indexed.set(false); // positions after it moved
}

void ProfileSection::replace(qsizetype at, const ProfileEntry& entry)
{
    // The same name at the same place: the index stays good.
    ownEntries()[std::size_t(at)] = entry;
}

qsizetype ProfileSection::removeKey(QStringView key)
{
    const QStringView wanted = trimBlanks(key);
    const auto removed = std::erase_if(ownEntries(), [wanted](const ProfileEntry& entry) {
        return entry.isKey && sameProfileName(entry.name, wanted);
    });
    if (removed > 0)
        m_indexed.set(false);
    return qsizetype(removed);
}

ProfileData::ProfileData(CodePage codePage)
    : m_codePage(std::move(codePage))
{
    // Keys before the first header belong to the section "".
    m_sections.emplace_back(QStringView(), false, m_codePage);
}

QString ProfileData::valueOf(QStringView written, const CodePage& codePage)
{
    return valueViewOf(written, codePage).toString();
}

QStringView ProfileData::valueViewOf(QStringView written, const CodePage& codePage)
{
    const QStringView value = unquoteValue(written);
    // No character takes more than four bytes: a shorter value needs no cut.
    if (value.size() > kMaxValueBytes / 4)
        return value.first(codePage.fittingLength(value, kMaxValueBytes));
    return value;
}

ProfileData ProfileData::parse(const QByteArray& bytes, const CodePage& codePage)
{
    ProfileData data(codePage);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        data.m_utf8 = true;
        data.m_source = QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    } else {
        data.m_source = codePage.decode(bytes);
        data.m_sourceBytes = bytes;
    }
    // One array for the entries of every section, in file order; each section learns where its
    // entries lie once the array no longer grows. Room for an entry per line end, so that it never
    // grows at all.
    data.m_entries.reserve(lineEndsIn(bytes) + 1);
    std::vector<std::size_t> starts {0};
    forEachProfileLine(data.m_source, [&](const ProfileLine& line) {
        switch (line.kind) {
        case ProfileLine::Kind::Blank:
            break;
        case ProfileLine::Kind::Section:
            starts.push_back(data.m_entries.size());
            data.m_sections.emplace_back(line.name, true, data.m_codePage);
            break;
        case ProfileLine::Kind::Key:
            data.m_entries.push_back(ProfileEntry::key(line.name, line.value));
            break;
        case ProfileLine::Kind::Comment:
        case ProfileLine::Kind::Other:
            data.m_entries.push_back(ProfileEntry::other(trimBlanks(line.text)));
            break;
        }
    });
    starts.push_back(data.m_entries.size());
    for (std::size_t at = 0; at < data.m_sections.size(); ++at) {
        ProfileSection& section = data.m_sections[at];
        section.m_parsedCount = starts[at + 1] - starts[at];
        section.m_parsed = section.m_parsedCount == 0 ? nullptr : data.m_entries.data() + starts[at];
    }
    // The indexes are built by the first lookup that needs one: a reader of one list of a large file
    // hashes none of its keys.
    return data;
}

ProfileData ProfileData::copy() const
{
    ProfileData data(m_codePage);
    data.m_source = m_source;
    data.m_sourceBytes = m_sourceBytes;
    data.m_utf8 = m_utf8;
    data.m_kept = m_kept;
    data.m_entries = m_entries;
    data.m_sections = m_sections;
    // A section not yet changed points into the array of entries, which the copy has its own of.
    for (ProfileSection& section : data.m_sections) {
        if (!section.m_owned)
            section.m_parsed
                = section.m_parsedCount == 0 ? nullptr : data.m_entries.data() + (section.m_parsed - m_entries.data());
    }
    data.m_slots = m_slots;
    data.m_indexed = m_indexed;
    return data;
}

void ProfileData::buildIndexes() const
{
    for (const ProfileSection& section : m_sections)
        whenIndexed(section.m_indexed, [&section] { section.buildIndex(); });
    whenIndexed(m_indexed, [this] { buildIndex(); });
}

void ProfileData::buildIndex() const
{
    fillSlots(m_slots, qsizetype(m_sections.size()),
              [this](qsizetype at) { return std::optional(m_sections[std::size_t(at)].name()); });
    m_indexed.set(true);
}

const ProfileSection* ProfileData::section(QStringView name) const
{
    whenIndexed(m_indexed, [this] { buildIndex(); });
    const qsizetype at = findSlot(m_slots, qsizetype(m_sections.size()), trimBlanks(name),
                                  [this](qsizetype at) { return std::optional(m_sections[std::size_t(at)].name()); });
    return at < 0 ? nullptr : &m_sections[std::size_t(at)];
}

QStringList ProfileData::numberedList(QStringView section, QStringView prefix) const
{
    const ProfileSection* found = this->section(section);
    if (!found)
        return {};
    const QString key = QString::number(found - m_sections.data()) + u'/' + prefix;
    std::lock_guard lock(m_lists->mutex);
    auto cached = m_lists->lists.constFind(key);
    if (cached == m_lists->lists.constEnd())
        cached = m_lists->lists.insert(key, found->numberedList(prefix));
    return *cached;
}

std::vector<QStringView> ProfileData::numberedValues(QStringView section, QStringView prefix) const
{
    const ProfileSection* found = this->section(section);
    return found ? found->numberedValues(prefix) : std::vector<QStringView>();
}

ProfileSection* ProfileData::section(QStringView name)
{
    m_lists = std::make_shared<ListCache>();
    return const_cast<ProfileSection*>(std::as_const(*this).section(name));
}

QString ProfileData::value(QStringView section, QStringView key) const
{
    const ProfileSection* found = this->section(section);
    return found ? found->value(key) : QString();
}

QStringView ProfileData::keep(QString text)
{
    return m_kept.emplace_back(std::move(text));
}

ProfileSection& ProfileData::appendSection(QStringView name)
{
    m_lists = std::make_shared<ListCache>();
    m_sections.emplace_back(name, true, m_codePage);
    // Sections move when the vector grows, but their names and entries point elsewhere.
    if (m_indexed.isSet() && m_slots.size() >= m_sections.size() * 2 && !section(name)) {
        addSlot(m_slots, name, qsizetype(m_sections.size()) - 1);
    } else {
        m_indexed.set(false);
    }
    return m_sections.back();
}

void ProfileData::removeSectionsWhere(const std::function<bool(QStringView name)>& removed)
{
    m_lists = std::make_shared<ListCache>();
    const auto count = std::erase_if(m_sections, [&removed](const ProfileSection& candidate) {
        return candidate.hasHeader() && removed(trimBlanks(candidate.name()));
    });
    if (count > 0)
        m_indexed.set(false);
}

void ProfileData::removeSections(QStringView name)
{
    const QStringView wanted = trimBlanks(name);
    removeSectionsWhere([wanted](QStringView candidate) { return sameProfileName(candidate, wanted); });
}

} // namespace kiv::platform
