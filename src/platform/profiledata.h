#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace kiv::platform {

class CodePage;

// The keys of one section, first key of a name winning.
class ProfileSection final
{
public:
    // The value as the profile read gives it; the empty text when the key is missing.
    QString value(QStringView key) const;

private:
    friend class ProfileData;
    QHash<QString, QString> m_values; // by folded key name
};

// A profile file parsed once, for lookups with the Windows semantics.
class ProfileData final
{
public:
    // text is the whole file; a UTF-8 byte-order mark is honoured, otherwise the bytes are ANSI.
    static ProfileData parse(QByteArrayView bytes, const CodePage& codePage);
    static ProfileData parseText(QStringView text, const CodePage& codePage);

    // Null when the section is missing; the first section of a name wins.
    const ProfileSection* section(QStringView name) const;
    QString value(QStringView section, QStringView key) const;

    // Values are cut to this many ANSI bytes, as the profile function's buffer of 255 does.
    static constexpr qsizetype kMaxValueBytes = 254;

private:
    QHash<QString, qsizetype> m_index; // folded section name -> position in m_sections
    std::vector<ProfileSection> m_sections;
};

} // namespace kiv::platform
