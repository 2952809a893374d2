#include "commands.h"
#include "sitegen/itempage.h"
#include "sitegen/storefront.h"

#include <QTextStream>

namespace kiv::app {

namespace {

constexpr auto kGenerateUsage
    = "storevane generate --market M --folder F [--default-page index.htm] [--background URL] [--logo URL]";
constexpr auto kPageUsage = "storevane page add|remove --market M --folder F --file NAME --return URL";

// The paths written, one a line; what the window would show in its message box goes to standard
// error and makes the exit code non-zero.
int told(const sitegen::GenerationReport& report, CliIo& io)
{
    QStringList written = report.written;
    written.removeDuplicates();
    for (const QString& name : written)
        io.out << platform::joinPath(report.folder, name) << '\n';
    if (report.clean())
        return 0;
    io.err << report.message() << '\n';
    return 1;
}

} // namespace

int runGenerate(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    const auto parsed = CliArguments::parse(
        arguments, {QStringLiteral("--market"), QStringLiteral("--folder")},
        {QStringLiteral("--default-page"), QStringLiteral("--background"), QStringLiteral("--logo")}, 0);
    if (!parsed)
        return usageError(parsed.error(), kGenerateUsage, io);
    const sitegen::StorefrontRequest request {
        .market = parsed->value(QStringLiteral("--market")),
        .folder = parsed->value(QStringLiteral("--folder")),
        .defaultPage = parsed->value(QStringLiteral("--default-page"), sitegen::StorefrontRequest {}.defaultPage),
        .background = parsed->value(QStringLiteral("--background")),
        .logo = parsed->value(QStringLiteral("--logo")),
    };
    return told(sitegen::writeStorefront(request, services), io);
}

int runPage(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    const auto parsed = CliArguments::parse(
        arguments,
        {QStringLiteral("--market"), QStringLiteral("--folder"), QStringLiteral("--file"), QStringLiteral("--return")},
        {}, 1);
    if (!parsed)
        return usageError(parsed.error(), kPageUsage, io);
    const QString& verb = parsed->positional().front();
    if (verb != u"add" && verb != u"remove")
        return usageError(Error {QStringLiteral("The page is “add” or “remove”, not “%1”.").arg(verb)}, kPageUsage, io);
    const sitegen::ItemPageRequest request {
        .kind = verb == u"add" ? sitegen::ItemPageKind::AddItems : sitegen::ItemPageKind::RemoveItems,
        .market = parsed->value(QStringLiteral("--market")),
        .folder = parsed->value(QStringLiteral("--folder")),
        .fileName = parsed->value(QStringLiteral("--file")),
        .returnPage = parsed->value(QStringLiteral("--return")),
    };
    return told(sitegen::writeItemPage(request, services), io);
}

} // namespace kiv::app
