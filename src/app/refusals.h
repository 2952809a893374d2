#pragma once

#include "cliarguments.h"

namespace kiv::app {

// The sentence on standard error; returns kWrongUse, the exit code of a command used the wrong way.
int wrongUse(CliIo& io, const QString& sentence);

// The refusal of a market the registry does not list; returns kRefused.
int refuseUnlistedMarket(CliIo& io, const QString& market);

} // namespace kiv::app
