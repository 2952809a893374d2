#include "importer.h"

#include "filesteps.h"

namespace kiv::transfer {

Report importDataFiles(const ImportRequest& request, const platform::Services& services)
{
    Report report;
    copyMarketFiles(report, request.sourceFolder, services.windowsDirectory(), request.market);
    return report;
}

Report backupDataFiles(const QString& market, const platform::Services& services)
{
    Report report;
    const QString windowsDirectory = services.windowsDirectory();
    const QString backupFolder = services.settings().effectiveBackupFolder();
    makeFolderStep(report, backupFolder);
    copyMarketFiles(report, windowsDirectory, backupFolder, market);
    return report;
}

} // namespace kiv::transfer
