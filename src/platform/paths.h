#pragma once

#include <QString>

namespace kiv::platform {

struct Settings;

// folder, the native separator and name, joined as they are: a root folder gives a doubled
// separator ("//name"), which still names the file in the root.
QString joinPath(QStringView folder, QStringView name);

// A file name without any folder part, which the profile functions look up in the Windows directory.
bool isBareFileName(QStringView name);

// The Windows directory: the environment variable WinDir, else the setting, else the default folder
// (created on first use).
QString windowsDirectory(const Settings& settings);

} // namespace kiv::platform
