#pragma once

#include "cliarguments.h"
#include "platform/services.h"

// The commands of the command-line front, one function each: arguments after the command name.
// They print plain text (one value per line, or key<TAB>value lines) and return the exit code.
namespace kiv::app {

int runMarkets(const QStringList& arguments, platform::Services& services, CliIo& io);
int runCatalogue(const QStringList& arguments, platform::Services& services, CliIo& io);
int runOrder(const QStringList& arguments, platform::Services& services, CliIo& io);
int runImport(const QStringList& arguments, platform::Services& services, CliIo& io);
int runBackup(const QStringList& arguments, platform::Services& services, CliIo& io);
int runExport(const QStringList& arguments, platform::Services& services, CliIo& io);
int runCall(const QStringList& arguments, platform::Services& services, CliIo& io);
int runAdmin(const QStringList& arguments, platform::Services& services, CliIo& io);
int runGenerate(const QStringList& arguments, platform::Services& services, CliIo& io);
int runPage(const QStringList& arguments, platform::Services& services, CliIo& io);

} // namespace kiv::app
