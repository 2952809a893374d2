#include "profiledata.h"

#include "codepage.h"
#include "profileline.h"

namespace kiv::platform {

QString ProfileSection::value(QStringView key) const
{
    const auto found = m_index.find(foldProfileName(trimBlanks(key)));
    return found == m_index.end() ? QString() : m_entries[found->second].value;
}

QStringList ProfileSection::numberedList(QStringView prefix) const
{
    // A key read one by one loses the blanks before the prefix, never those between it and the number.
    qsizetype start = 0;
    while (start < prefix.size() && (prefix[start] == u' ' || prefix[start] == u'\t'))
        ++start;
    const QString folded = foldProfileName(prefix.sliced(start));
    const qsizetype length = folded.size();
    // A prefix that ends in a digit ("Toys2", whose baskets are Toys21, Toys22 …) takes part of each
    // key's trailing number; any other prefix is exactly the stem of its keys.
    const bool prefixEndsInDigit = length > 0 && folded.back() >= u'0' && folded.back() <= u'9';
    // byNumber[n] is the entry whose key is the prefix followed by n; keys are unique here already,
    // so the first of a name has won.
    std::vector<const QString*> byNumber;
    for (const Entry& entry : m_entries) {
        std::size_t n = entry.number;
        if (!prefixEndsInDigit) {
            if (entry.stemLength != length || n == 0 || !QStringView(entry.foldedKey).first(length).startsWith(folded))
                continue;
        } else {
            const QString& key = entry.foldedKey;
            if (entry.stemLength < 0 || entry.stemLength > length || key.size() <= length || key.size() - length > 9
                || key.at(length) == u'0' || !key.startsWith(folded))
                continue;
            n = 0;
            for (qsizetype i = length; i < key.size(); ++i)
                n = n * 10 + std::size_t(key.at(i).unicode() - u'0');
        }
        if (n > m_entries.size())
            continue; // a list never has more entries than its section
        if (byNumber.size() <= n)
            byNumber.resize(n + 1, nullptr);
        byNumber[n] = &entry.value;
    }
    QStringList values;
    for (std::size_t n = 1; n < byNumber.size() && byNumber[n] && !byNumber[n]->isEmpty(); ++n)
        values.append(*byNumber[n]);
    return values;
}

void ProfileSection::add(QString foldedKey, QString value)
{
    Entry entry {std::move(foldedKey), std::move(value)};
    const QString& key = entry.foldedKey;
    qsizetype stem = key.size();
    while (stem > 0 && key.at(stem - 1) >= u'0' && key.at(stem - 1) <= u'9')
        --stem;
    if (stem < key.size()) {
        entry.stemLength = stem;
        // The number of a list entry: no leading zero, and nine digits at most (a list never has
        // more entries than its section, far below that).
        if (key.at(stem) != u'0' && key.size() - stem <= 9) {
            for (qsizetype i = stem; i < key.size(); ++i)
                entry.number = entry.number * 10 + std::size_t(key.at(i).unicode() - u'0');
        }
    }
    m_entries.push_back(std::move(entry));
}

ProfileData ProfileData::parse(QByteArrayView bytes, const CodePage& codePage)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return parseText(QString::fromUtf8(bytes.sliced(3)), codePage);
    return parseText(codePage.decode(bytes), codePage);
}

ProfileData ProfileData::parseText(QStringView text, const CodePage& codePage)
{
    ProfileData data;
    ProfileSection* current = nullptr;
    auto open = [&data, &current](QStringView name) {
        const QString folded = foldProfileName(name);
        if (data.m_index.contains(folded)) {
            // A later section of the same name is ignored: the first one wins, key by key too.
            current = nullptr;
            return;
        }
        data.m_index.insert(folded, qsizetype(data.m_sections.size()));
        data.m_sections.emplace_back();
        current = &data.m_sections.back();
    };
    // Keys before the first header belong to the section "".
    open(u"");
    forEachProfileLine(text, [&](const ProfileLine& line) {
        if (line.kind == ProfileLine::Kind::Section) {
            open(line.name);
        } else if (line.kind == ProfileLine::Kind::Key && current) {
            QString key = foldProfileName(line.name);
            const auto [where, added] = current->m_index.try_emplace(key, current->m_entries.size());
            if (added) {
                QString value = unquoteValue(line.value).toString();
                if (value.size() > kMaxValueBytes / 4)
                    value = codePage.cutToBytes(value, kMaxValueBytes);
                current->add(std::move(key), std::move(value));
            }
        }
    });
    return data;
}

const ProfileSection* ProfileData::section(QStringView name) const
{
    const auto found = m_index.constFind(foldProfileName(trimBlanks(name)));
    return found == m_index.constEnd() ? nullptr : &m_sections[std::size_t(*found)];
}

QString ProfileData::value(QStringView section, QStringView key) const
{
    const ProfileSection* found = this->section(section);
    return found ? found->value(key) : QString();
}

} // namespace kiv::platform
