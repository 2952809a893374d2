#pragma once

#include "platform/codepage.h"
#include "platform/result.h"

#include <QString>

namespace kiv::registry {

// Each character's code in the ANSI code page combined with a one-byte key by exclusive or.
// Applying it twice with the same key gives the text back. Fails for a character the code page
// cannot hold, since the stored password would otherwise change.
Result<QString> scramblePassword(QStringView text, quint8 key, const platform::CodePage& codePage);

} // namespace kiv::registry
