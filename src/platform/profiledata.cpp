#include "profiledata.h"

#include "codepage.h"
#include "profileline.h"

namespace kiv::platform {

QString ProfileSection::value(QStringView key) const
{
    return m_values.value(foldProfileName(trimBlanks(key)));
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
    // Keys before the first header belong to the section "".
    auto open = [&data, &current](QStringView name) {
        const QString folded = foldProfileName(name);
        const auto found = data.m_index.constFind(folded);
        if (found != data.m_index.constEnd()) {
            // A later section of the same name is ignored: the first one wins, key by key too.
            current = nullptr;
            return;
        }
        data.m_index.insert(folded, qsizetype(data.m_sections.size()));
        data.m_sections.emplace_back();
        current = &data.m_sections.back();
    };
    open(u"");
    forEachProfileLine(text, [&](const ProfileLine& line) {
        if (line.kind == ProfileLine::Kind::Section) {
            open(line.name);
        } else if (line.kind == ProfileLine::Kind::Key && current) {
            const QString key = foldProfileName(line.name);
            if (!current->m_values.contains(key))
                current->m_values.insert(key, codePage.cutToBytes(unquoteValue(line.value).toString(), kMaxValueBytes));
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
