#include "numberedlist.h"

namespace kiv::registry {

QStringList readNumberedList(const platform::ProfileData& file, QStringView section, QStringView prefix)
{
    const platform::ProfileSection* found = file.section(section);
    return found ? found->numberedList(prefix) : QStringList();
}

} // namespace kiv::registry
