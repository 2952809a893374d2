#pragma once

#include <QString>

// Defaults that differ between Windows and elsewhere; defaults_unix.cpp and defaults_win.cpp hold them.
namespace kiv::platform::defaults {

QString editorProgram();
QString backupFolder();
QString windowsDirectory();

} // namespace kiv::platform::defaults
