#pragma once

#include "generationreport.h"

namespace kiv::platform {
class Services;
}

namespace kiv::sitegen {

// What the "Complete Market Wizard" page gives a run, each text as the merchant typed it.
struct StorefrontRequest
{
    QString market {};
    QString folder {};
    QString defaultPage = QStringLiteral("index.htm");
    QString background {};
    QString logo {};
};

// The names of the thirteen files of a storefront, in the order a run writes them.
QStringList storefrontFileNames(const QString& defaultPage);

// Writes the thirteen files of the frame-based storefront of a market into a folder, in order, each
// afresh. A file named twice in the run (a default page named "index.asp") holds both pages in
// order. The run stops at the first file that cannot be written and leaves the others as they were.
GenerationReport writeStorefront(const StorefrontRequest& request, const platform::Services& services);

} // namespace kiv::sitegen
