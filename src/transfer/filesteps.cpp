#include "filesteps.h"

#include "platform/fileoperations.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "registry/names.h"
#include "registry/orderbooklayout.h"
#include "registry/registrylayout.h"

#include <QFileInfo>

namespace kiv::transfer {

namespace {

// A failed copy names its file: it is what an action failed to do. A delete or rename that finds
// nothing is only part of making room, and a folder that exists already is no failure either.
Status record(Report& report, Status status, StepKind kind, QString sentence, const QString& path = {})
{
    if (status)
        report.done(kind, std::move(sentence), path);
    else
        report.passedOver(status.error().message, kind == StepKind::Copied ? path : QString());
    return status;
}

} // namespace

Status copyStep(Report& report, const QString& source, const QString& destination)
{
    return record(report, platform::copyPrivately(source, destination), StepKind::Copied,
                  QStringLiteral("“%1” copied to “%2”.").arg(source, destination), destination);
}

Status deleteStep(Report& report, const QString& path)
{
    return record(report, platform::deleteFile(path), StepKind::Deleted, QStringLiteral("“%1” deleted.").arg(path),
                  path);
}

Status renameStep(Report& report, const QString& oldName, const QString& newName)
{
    const QFileInfo info(oldName);
    Status renamed = info.isDir() && !info.isSymLink()
        ? fail(QStringLiteral("“%1” is a folder; only files are renamed.").arg(oldName))
        : platform::renameNoReplace(oldName, newName);
    return record(report, std::move(renamed), StepKind::Renamed,
                  QStringLiteral("“%1” renamed to “%2”.").arg(oldName, newName), oldName);
}

Status makeFolderStep(Report& report, const QString& path)
{
    return record(report, platform::createFolder(path), StepKind::Made,
                  QStringLiteral("The folder “%1” made.").arg(path));
}

bool isPresent(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

MarketFiles marketFiles(const QString& fromFolder, const QString& toFolder, const QString& market)
{
    const QString& registryFile = registry::layout::kRegistryFile;
    MarketFiles result {{{platform::joinPath(fromFolder, registryFile), platform::joinPath(toFolder, registryFile)}},
                        {}};
    if (const QString problem = registry::marketNameProblem(market); !problem.isEmpty())
        result.orderFileProblem = problem + QStringLiteral(" No order file was copied.");
    else {
        result.files.append({platform::joinPath(fromFolder, market), platform::joinPath(toFolder, market)});
        for (const QString& suffix :
             {registry::orderbooklayout::kOrderBookSuffix, registry::orderbooklayout::kArchiveSuffix}) {
            const QString name = market + suffix;
            result.files.append({platform::joinPath(fromFolder, name), platform::joinPath(toFolder, name), true,
                                 suffix == registry::orderbooklayout::kOrderBookSuffix});
        }
    }
    return result;
}

void copyMarketFiles(Report& report, const MarketFiles& files, const MergeOrderBook& merge)
{
    for (const FileCopy& file : files.files) {
        if (file.optional && !isPresent(file.source))
            continue;
        if (file.orderBook && merge && QFileInfo(file.destination).isFile()) {
            record(report, merge(file.source, file.destination), StepKind::Copied,
                   QStringLiteral("“%1” taken into “%2”.").arg(file.source, file.destination), file.destination);
            continue;
        }
        copyStep(report, file.source, file.destination);
    }
    // An order file that no name can name is still one the action failed to copy.
    if (!files.orderFileProblem.isEmpty())
        report.passedOver(files.orderFileProblem, QFileInfo(files.files.front().destination).path());
}

} // namespace kiv::transfer
