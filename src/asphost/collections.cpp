#include "collections.h"

namespace kiv::asp {

namespace {

// Whether two names are equal without case: ASCII compared here, anything else as Qt compares it.
bool sameName(QStringView a, QStringView b) noexcept
{
    if (a.size() != b.size())
        return a.compare(b, Qt::CaseInsensitive) == 0; // folding may change the length of other scripts
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if ((x | y) >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// FNV-1a over the folded code points: the folding Qt's case-insensitive comparison uses, so names equal
// without case hash alike.
std::size_t NameIndex::foldedHash(QStringView name) noexcept
{
    std::size_t hash = 14695981039346656037ull;
    const qsizetype size = name.size();
    const char16_t* text = name.utf16();
    qsizetype i = 0;
    for (; i < size && text[i] < 0x80; ++i) { // the names of forms: ASCII, folded without a branch
        const char16_t c = text[i];
        hash = (hash ^ (c + (char16_t(c - u'A') < 26u ? 32u : 0u))) * 1099511628211ull;
    }
    for (; i < size; ++i) {
        char32_t c = name[i].unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < size && name[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::size_t NameIndex::slotOf(QStringView name, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.place < 0 || (slot.hash == hash && sameName(slot.name, name)))
            return i;
    }
}

qsizetype NameIndex::add(const QString& name, qsizetype place)
{
    if (std::size_t(m_count + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2));
        old.swap(m_slots);
        for (Slot& slot : old) {
            if (slot.place >= 0)
                m_slots[slotOf(slot.name, slot.hash)] = std::move(slot);
        }
    }
    const std::size_t hash = foldedHash(name);
    Slot& slot = m_slots[slotOf(name, hash)];
    if (slot.place < 0) {
        slot = {hash, place, name};
        ++m_count;
    }
    return slot.place;
}

std::optional<qsizetype> NameIndex::find(QStringView name) const
{
    if (m_slots.empty())
        return std::nullopt;
    const Slot& slot = m_slots[slotOf(name, foldedHash(name))];
    if (slot.place < 0)
        return std::nullopt;
    return slot.place;
}

Value StringList::joined() const
{
    if (m_values.isEmpty())
        return {};
    if (m_values.size() == 1)
        return Value(m_values.front());
    return Value(m_values.join(QStringLiteral(", ")));
}

Result<Value> StringList::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (name.isEmpty() || isMember(name, u"Item")) {
        if (args.empty())
            return joined();
        if (args.size() != 1)
            return wrongArguments();
        auto index = indexOf(args[0], m_values.size());
        if (!index)
            return vbscript::propagate(index);
        return Value(m_values[*index]);
    }
    if (isMember(name, u"Count")) {
        if (!args.empty())
            return wrongArguments();
        return Value(int(m_values.size()));
    }
    return unsupported();
}

Result<std::vector<Value>> StringList::enumerate()
{
    std::vector<Value> items;
    items.reserve(m_values.size());
    for (const QString& value : m_values)
        items.emplace_back(value);
    return items;
}

RequestDictionary::RequestDictionary(QString typeName, const NamedValues& values, QString wholeText)
    : m_typeName(std::move(typeName))
    , m_wholeText(std::move(wholeText))
    , m_noValues(std::make_shared<StringList>(QStringList()))
{
    for (const NamedValue& value : values) {
        const auto place = std::size_t(m_index.add(value.name, qsizetype(m_entries.size())));
        if (place == m_entries.size())
            m_entries.push_back({value.name, {value.value}, nullptr});
        else
            m_entries[place].values.append(value.value);
    }
    for (Entry& entry : m_entries)
        entry.list = std::make_shared<StringList>(entry.values);
}

const QStringList* RequestDictionary::find(QStringView name) const
{
    const auto place = m_index.find(name);
    return place ? &m_entries[std::size_t(*place)].values : nullptr;
}

Value RequestDictionary::item(QStringView name) const
{
    if (const auto place = m_index.find(name))
        return Value(m_entries[std::size_t(*place)].list);
    return Value(m_noValues);
}

Result<Value> RequestDictionary::at(const Value& key) const
{
    // a name given as text is looked up as it stands; anything else is resolved and converted first
    if (key.isString())
        return item(key.string());
    auto resolved = key.resolved();
    if (!resolved)
        return vbscript::propagate(resolved);
    if (isIndex(*resolved)) {
        auto index = indexOf(*resolved, qsizetype(m_entries.size()));
        if (!index)
            return vbscript::propagate(index);
        return Value(m_entries[std::size_t(*index)].list);
    }
    auto name = textOf(*resolved);
    if (!name)
        return vbscript::propagate(name);
    return item(*name);
}

Result<Value> RequestDictionary::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (name.isEmpty() || isMember(name, u"Item")) {
        if (args.empty())
            return Value(m_wholeText);
        if (args.size() != 1)
            return wrongArguments();
        return at(args[0]);
    }
    if (isMember(name, u"Count")) {
        if (!args.empty())
            return wrongArguments();
        return Value(int(m_entries.size()));
    }
    if (isMember(name, u"Key")) {
        if (args.size() != 1)
            return wrongArguments();
        auto index = indexOf(args[0], qsizetype(m_entries.size()));
        if (!index)
            return vbscript::propagate(index);
        return Value(m_entries[std::size_t(*index)].name);
    }
    return unsupported();
}

Result<std::vector<Value>> RequestDictionary::enumerate()
{
    std::vector<Value> names;
    names.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        names.emplace_back(entry.name);
    return names;
}

} // namespace kiv::asp
