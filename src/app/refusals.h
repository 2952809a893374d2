#pragma once

#include "cliarguments.h"

namespace kiv::app {

// The exit status of a command that ended in an error of this kind: kWrongUse for wrong use, kRefused
// for every other kind (refused or failed). Every exit status but 0 is made here.
int exitStatus(ErrorKind kind);

// Every message of the command line is written here, on standard error: "storevane: " before its first
// line, and in plain characters where the locale asks for them.
void tell(CliIo& io, const QString& message);

// Text as the terminal can show it: curly quotes and "…" become straight quotes and "..." in a locale
// whose codeset is not UTF-8.
QString shown(const CliIo& io, const QString& text);

// The error's sentence on standard error; returns the exit status of its kind.
int failed(CliIo& io, const Error& error);

// The sentence on standard error; returns kWrongUse, the exit code of a command used the wrong way.
int wrongUse(CliIo& io, const QString& sentence);

// The refusal of a market the registry does not list.
Error unlistedMarketError(const QString& market);
// The same on standard error; returns kRefused.
int refuseUnlistedMarket(CliIo& io, const QString& market);

} // namespace kiv::app
