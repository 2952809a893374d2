#include "commands.h"
#include "transfer/exporter.h"
#include "transfer/importer.h"

#include <QTextStream>

namespace kiv::app {

namespace {

// One line per step, what the window passes over silently included; what the window would show in a
// message box goes to standard error and makes the exit code non-zero.
int report(const transfer::Report& done, CliIo& io)
{
    for (const transfer::Step& step : done.steps)
        io.out << transfer::kindWord(step.kind) << '\t' << step.sentence << '\n';
    for (const QString& notice : done.notices)
        io.err << notice << '\n';
    return done.notices.isEmpty() ? 0 : 1;
}

constexpr auto kImportUsage = "storevane import --from FOLDER --market M";
constexpr auto kBackupUsage = "storevane backup --market M";
constexpr auto kExportUsage = "storevane export --to FOLDER --market M --name N [--password-file F]";

} // namespace

int runImport(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    const auto parsed = CliArguments::parse(arguments, {QStringLiteral("--from"), QStringLiteral("--market")}, {}, 0);
    if (!parsed)
        return usageError(parsed.error(), kImportUsage, io);
    const transfer::ImportRequest request {parsed->value(QStringLiteral("--from")),
                                           parsed->value(QStringLiteral("--market"))};
    return report(transfer::importDataFiles(request, services), io);
}

int runBackup(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    const auto parsed = CliArguments::parse(arguments, {QStringLiteral("--market")}, {}, 0);
    if (!parsed)
        return usageError(parsed.error(), kBackupUsage, io);
    return report(transfer::backupDataFiles(parsed->value(QStringLiteral("--market")), services), io);
}

int runExport(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    const auto parsed
        = CliArguments::parse(arguments, {QStringLiteral("--to"), QStringLiteral("--market"), QStringLiteral("--name")},
                              {QStringLiteral("--password-file")}, 0);
    if (!parsed)
        return usageError(parsed.error(), kExportUsage, io);
    const auto password = adminPassword(*parsed, io);
    if (!password) {
        io.err << password.error().message << '\n';
        return 2;
    }
    const transfer::ExportRequest request {parsed->value(QStringLiteral("--to")),
                                           parsed->value(QStringLiteral("--market")),
                                           parsed->value(QStringLiteral("--name")), *password};
    return report(transfer::exportDataFiles(request, services), io);
}

} // namespace kiv::app
