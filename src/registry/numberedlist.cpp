#include "numberedlist.h"

namespace kiv::registry {

QStringList readNumberedList(const platform::ProfileData& file, QStringView section, QStringView prefix)
{
    QStringList values;
    const platform::ProfileSection* found = file.section(section);
    if (!found)
        return values;
    QString key = prefix.toString();
    const qsizetype stem = key.size();
    for (qsizetype n = 1;; ++n) {
        key.truncate(stem);
        key += QString::number(n);
        QString value = found->value(key);
        if (value.isEmpty())
            return values;
        values.append(std::move(value));
    }
}

} // namespace kiv::registry
