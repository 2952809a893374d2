#include "passwordscrambler.h"

namespace kiv::registry {

Result<QString> scramblePassword(QStringView text, quint8 key, const platform::CodePage& codePage)
{
    auto bytes = codePage.encode(text);
    if (!bytes)
        return std::unexpected(bytes.error());
    for (char& byte : *bytes)
        byte = char(quint8(byte) ^ key);
    return codePage.decode(*bytes);
}

} // namespace kiv::registry
