#include "colonprefix.h"

namespace kiv::registry {

QString colonPrefix(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? text : text.left(colon);
}

} // namespace kiv::registry
