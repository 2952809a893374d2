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
    const QString folded = foldProfileName(trimBlanks(prefix));
    // byNumber[n] is the entry whose key is the prefix followed by n in decimal (no leading zero);
    // keys are unique here already, so the first of a name has won.
    std::vector<const QString*> byNumber;
    const std::size_t limit = m_entries.size();
    for (const Entry& entry : m_entries) {
        const QString& key = entry.foldedKey;
        if (key.size() <= folded.size() || !key.startsWith(folded) || key.at(folded.size()) == u'0')
            continue;
        std::size_t n = 0;
        bool digits = true;
        for (qsizetype i = folded.size(); i < key.size() && digits; ++i) {
            const char16_t c = key.at(i).unicode();
            digits = c >= u'0' && c <= u'9';
            n = n * 10 + std::size_t(c - u'0');
            digits = digits && n <= limit; // a list never has more entries than the section
        }
        if (!digits)
            continue;
        if (byNumber.size() <= n)
            byNumber.resize(n + 1, nullptr);
        byNumber[n] = &entry.value;
    }
    QStringList values;
    for (std::size_t n = 1; n < byNumber.size() && byNumber[n] && !byNumber[n]->isEmpty(); ++n)
        values.append(*byNumber[n]);
    return values;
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
                current->m_entries.push_back({std::move(key), std::move(value)});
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
