#pragma once

#include <QString>
#include <optional>

namespace kiv::app {

// Reads one line from the terminal with echo off; nothing when standard input is no terminal.
std::optional<QString> readSecretFromTerminal(const QString& prompt);

} // namespace kiv::app
