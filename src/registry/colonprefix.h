#pragma once

#include <QString>

namespace kiv::registry {

// The characters before the first ":"; a text without any ":" is given back whole.
QString colonPrefix(const QString& text);

} // namespace kiv::registry
