#include "exporter.h"

#include "filesteps.h"
#include "platform/paths.h"
#include "registry/admincheck.h"
#include "registry/admintries.h"
#include "registry/marketregistry.h"
#include "registry/names.h"
#include "registry/orderbooklayout.h"
#include "registry/registrylayout.h"

#include <QFileInfo>

namespace kiv::transfer {

namespace {

// A target without a market registry, or without the section "name", holds an empty name and
// password, which only an empty name and password match. A registry that is there but cannot be
// read is no such target: the check cannot be made, so it fails.
Result<QString> checkAdministrator(const ExportRequest& request, const platform::Services& services,
                                   const QString& registryPath)
{
    const QFileInfo registry(registryPath);
    if (isPresent(registryPath)
        && (!registry.isFile() || !registry.isReadable() || registry.size() > platform::ProfileReader::kMaxFileSize)) {
        return fail(QStringLiteral("The target's market registry “%1” cannot be read, so the administrator could "
                                   "not be checked.")
                        .arg(registryPath));
    }
    // Wrong tries are counted beside the target's registry, as the store component counts its own.
    const registry::AdminTries tries(registryPath, services.settings().wrongPasswordDelayMs);
    tries.waitForTurn();
    const auto account = registry::MarketRegistry::adminAccount(services.reader(), registryPath);
    const auto check = registry::checkAdministrator(account, request.adminName, request.adminPassword,
                                                    quint8(services.settings().scramblerKey), services.codePage());
    tries.record(registry::passes(check));
    switch (check) {
    case registry::AdminCheck::PasswordNotInCodePage:
        // The sentence never repeats the offending character: it is part of the password.
        return fail(QStringLiteral("The password holds a character that the code page cannot hold, so the "
                                   "administrator could not be checked."));
    case registry::AdminCheck::NotAdministrator:
        return fail(QStringLiteral("The name or password does not match the administrator of “%1”.").arg(registryPath));
    case registry::AdminCheck::NoneRecorded:
        return QStringLiteral("“%1” records no administrator, so the empty name and password pass.").arg(registryPath);
    case registry::AdminCheck::Administrator:
        break;
    }
    return QStringLiteral("The name and password match the administrator of “%1”.").arg(registryPath);
}

bool isSameFolder(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

struct DataFile
{
    QString source;
    QString target;
    QString backup;
    QString keptBecause; // why target could not be saved as backup; it is then not replaced
};

} // namespace

Report exportDataFiles(const ExportRequest& request, const platform::Services& services)
{
    Report report;
    const QString windowsDirectory = services.windowsDirectory();
    const QString& folder = request.targetFolder;
    const QString& registryFile = registry::layout::kRegistryFile;
    const QString targetRegistry = platform::joinPath(folder, registryFile);

    const auto checked = checkAdministrator(request, services, targetRegistry);
    if (!checked) {
        report.refused = true;
        report.passedOver(checked.error().message + QStringLiteral(" Nothing was exported."));
        report.notice(kNotAdminMessage);
        return report;
    }
    report.done(StepKind::Checked, *checked);

    // Exporting into the Windows directory itself would move the local files aside as backups and
    // then find nothing to copy back.
    if (isSameFolder(folder, windowsDirectory)) {
        const QString sentence = QStringLiteral("“%1” is the folder of this computer's own data files, so nothing "
                                                "was exported and nothing there was changed.")
                                     .arg(folder);
        report.passedOver(sentence);
        report.notice(sentence);
        return report;
    }

    QList<DataFile> files {
        {platform::joinPath(windowsDirectory, registryFile),
         targetRegistry,
         platform::joinPath(folder, kRegistryBackupFile),
         {}},
    };
    if (const QString problem = registry::marketNameProblem(request.market); problem.isEmpty()) {
        files.append({platform::joinPath(windowsDirectory, request.market),
                      platform::joinPath(folder, request.market),
                      platform::joinPath(folder, QString(request.market + kBackupSuffix)),
                      {}});
        // The order book's files go with the order file, each kept as a backup the same way; a market
        // without them has none to export.
        for (const QString& suffix :
             {registry::orderbooklayout::kOrderBookSuffix, registry::orderbooklayout::kArchiveSuffix}) {
            const QString name = request.market + suffix;
            if (QFileInfo(platform::joinPath(windowsDirectory, name)).isFile())
                files.append({platform::joinPath(windowsDirectory, name),
                              platform::joinPath(folder, name),
                              platform::joinPath(folder, QString(name + kBackupSuffix)),
                              {}});
        }
    } else {
        report.passedOver(problem + QStringLiteral(" No order file was exported."), folder);
    }

    // A file this computer does not have is left out whole: moving the target's copy aside with
    // nothing to put in its place, a second export would delete the only copy left, its backup.
    files.removeIf([&report](const DataFile& file) {
        if (QFileInfo(file.source).isFile())
            return false;
        report.passedOver(QStringLiteral("“%1” is not here, so “%2” and “%3” were left as they were.")
                              .arg(file.source, file.target, file.backup));
        return true;
    });

    // First both old backups go, then both target files become the backups, then both are copied:
    // a target file that could not become its backup is not replaced, so it is never lost.
    for (DataFile& file : files) {
        const bool hadBackup = isPresent(file.backup);
        if (const auto deleted = deleteStep(report, file.backup); !deleted && hadBackup)
            file.keptBecause = deleted.error().message;
    }
    for (DataFile& file : files) {
        const bool hadTarget = isPresent(file.target);
        const auto renamed = renameStep(report, file.target, file.backup);
        if (renamed || !hadTarget)
            file.keptBecause.clear();
        else if (file.keptBecause.isEmpty())
            file.keptBecause = renamed.error().message;
    }
    for (const DataFile& file : files) {
        if (file.keptBecause.isEmpty()) {
            copyStep(report, file.source, file.target);
            continue;
        }
        const QString sentence = QStringLiteral("“%1” was left as it was, because it could not be saved as “%2” "
                                                "first: %3")
                                     .arg(file.target, file.backup, file.keptBecause);
        report.passedOver(sentence);
        report.notice(sentence);
    }
    return report;
}

} // namespace kiv::transfer
