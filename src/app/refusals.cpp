#include "refusals.h"

#include "output.h"

#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

int wrongUse(CliIo& io, const QString& sentence)
{
    io.err << sentence << '\n';
    return kWrongUse;
}

int refuseUnlistedMarket(CliIo& io, const QString& market)
{
    return refuse(io, u"There is no market “%1” in the registry; storevane markets lists them."_s.arg(market));
}

} // namespace kiv::app
