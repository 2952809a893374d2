#include "importer.h"

#include "filesteps.h"
#include "generations.h"
#include "storeclient/storeclient.h"

#include <QFileInfo>

namespace kiv::transfer {

namespace {

// The destinations that this run will replace: those whose source is there to replace them, so a
// file that stays where it is is not kept twice.
QStringList replacedFiles(const MarketFiles& files)
{
    QStringList replaced;
    for (const FileCopy& file : files.files) {
        if (QFileInfo(file.source).isFile() && QFileInfo(file.destination).isFile())
            replaced.append(file.destination);
    }
    return replaced;
}

} // namespace

Report importDataFiles(const ImportRequest& request, const platform::Services& services)
{
    Report report;
    const MarketFiles files = marketFiles(request.sourceFolder, services.windowsDirectory(), request.market);
    // The local files are live data: when they cannot be kept first, they are not overwritten.
    const auto kept = keepGeneration(report, services.settings().effectiveBackupFolder(), replacedFiles(files),
                                     Keeping::Copy, services.settings().backupGenerations);
    if (!kept) {
        const QString sentence = kept.error().message
            + QStringLiteral(" Nothing was imported, so the files here "
                             "were left as they were.");
        report.passedOver(sentence);
        report.notice(sentence);
        return report;
    }
    // The order book here keeps its states and invoice numbers: the imported one is taken into it by the
    // store component, under its lock.
    const auto merge = [&services, &request](const QString& source, const QString&) -> Status {
        auto store = storeclient::StoreClient::create(services.objects());
        if (!store)
            return std::unexpected(store.error());
        const auto answer = store->mergebook(source, request.market);
        if (!answer)
            return std::unexpected(answer.error());
        if (answer->refused)
            return fail(answer->text);
        return {};
    };
    copyMarketFiles(report, files, merge);
    return report;
}

Report backupDataFiles(const QString& market, const platform::Services& services)
{
    Report report;
    const QString windowsDirectory = services.windowsDirectory();
    const QString backupFolder = services.settings().effectiveBackupFolder();
    makeFolderStep(report, backupFolder);
    const MarketFiles files = marketFiles(windowsDirectory, backupFolder, market);
    // A fresh backup matters more than an earlier one: when that cannot be kept, the backup still runs.
    if (const auto kept = keepGeneration(report, backupFolder, replacedFiles(files), Keeping::Move,
                                         services.settings().backupGenerations);
        !kept) {
        const QString sentence = kept.error().message + QStringLiteral(" The earlier backup was replaced.");
        report.passedOver(sentence);
        report.notice(sentence);
    }
    copyMarketFiles(report, files);
    return report;
}

} // namespace kiv::transfer
