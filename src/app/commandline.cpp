#include "commandline.h"

#include "commands.h"
#include "output.h"
#include "refusals.h"
#include "suggestion.h"

#include <QFileInfo>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

const Command* const kCommands[] = {
    &kMarketsCommand, &kCatalogueCommand,  &kOrderCommand,    &kImportCommand,  &kBackupCommand,  &kExportCommand,
    &kAdminCommand,   &kCallCommand,       &kGenerateCommand, &kPageCommand,    &kAspCommand,     &kServeCommand,
    &kOrdersCommand,  &kOrderStateCommand, &kInvoiceCommand,  &kArchiveCommand, &kRestoreCommand, // the order book
};

// The program's own options, before a command.
constexpr Option kLaunchOptions[] = {
    {u"setting", u"KEY=VALUE", u"a setting for this run only (repeatable)"},
    kHelpOption,
    {u"version", {}, u"the program's version", Presence::Optional, u"V"},
    {u"smoke", {}, u"open the window and quit once it is shown", Presence::Optional, {}, true},
    {u"man", {}, u"the manual page storevane(1), in roff", Presence::Optional, {}, true},
    {u"complete", {}, u"the words the shell completes after the words given", Presence::Optional, {}, true},
};

} // namespace

Result<Launch> parseLaunch(const QStringList& arguments, platform::Settings stored)
{
    // The program's options end at the command's name, and what follows is the command's.
    const auto parsed = parseOptions(kLaunchOptions, Words::Leading, arguments);
    if (!parsed)
        return std::unexpected(parsed.error());
    Launch launch {std::move(stored), parsed->positional(), parsed->has(u"smoke"_s), parsed->has(u"help"_s),
                   parsed->has(u"version"_s)};
    launch.man = parsed->has(u"man"_s);
    launch.complete = parsed->has(u"complete"_s);
    for (const QString& assignment : parsed->values(u"setting"_s)) {
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals <= 0)
            return fail(u"“%1” is no setting: --setting takes KEY=VALUE, and the settings are %2."_s.arg(
                assignment, platform::Settings::keys().join(u", "_s)));
        if (auto set = launch.settings.set(QStringView(assignment).left(equals), assignment.mid(equals + 1)); !set)
            return std::unexpected(set.error());
    }
    return launch;
}

QString usage()
{
    QString text = u"Usage: storevane [--setting KEY=VALUE]… [COMMAND [ARGUMENT…]]\n"
                   u"With no command, opens the window. Commands (storevane help COMMAND, or\n"
                   u"storevane COMMAND --help, explains each):\n"_s;
    for (const Command* command : kCommands)
        text += wrapped(u"  "_s + command->name.toString().leftJustified(11) + command->summary, 13) + u'\n';
    text += u"Options:\n"_s + optionLines(kLaunchOptions);
    text += wrapped(u"Settings: "_s + platform::Settings::keys().join(u", "_s), 2) + u'\n';
    return text + wrapped(kOutputForms.toString(), 0) + u'\n' + wrapped(kExitCodes.toString(), 0) + u'\n';
}

std::span<const Command* const> commands()
{
    return kCommands;
}

std::span<const Option> launchOptions()
{
    return kLaunchOptions;
}

const Command* commandNamed(const QString& name)
{
    for (const Command* known : kCommands) {
        if (name == known->name)
            return known;
    }
    return nullptr;
}

namespace {

// "Unknown command “markts”. Did you mean “markets”?", or where to find the commands.
int unknownCommand(CliIo& io, const QString& name)
{
    QStringList names;
    for (const Command* known : kCommands)
        names.append(known->name.toString());
    const QString suggestion = didYouMean(name, names << u"help"_s);
    return wrongUse(io,
                    u"Unknown command “%1”."_s.arg(name)
                        + (suggestion.isEmpty() ? u" storevane --help lists the commands."_s : suggestion));
}

} // namespace

int runCommand(const QStringList& command, platform::Services& services, CliIo& io)
{
    if (command.front() == u"help") {
        if (command.size() == 1) {
            io.out << shown(io, usage());
            return 0;
        }
        if (const Command* asked = commandNamed(command.at(1)); asked && command.size() == 2) {
            io.out << shown(io, helpText(*asked));
            return 0;
        }
        if (command.size() == 2)
            return unknownCommand(io, command.at(1));
        return wrongUse(io, u"Usage: storevane help [COMMAND]; the commands are listed by storevane --help."_s);
    }
    const Command* known = commandNamed(command.front());
    if (!known)
        return unknownCommand(io, command.front());
    const auto parsed = parseCommand(*known, command.mid(1));
    if (!parsed)
        return usageError(parsed.error(), *known, io);
    if (parsed->helpAsked()) {
        io.out << shown(io, helpText(*known));
        return 0;
    }
    if (const auto format = formatOf(*parsed); !format)
        return usageError(format.error(), *known, io);
    // Every command reads or writes the shop's files there; a missing folder is said as such, not
    // as an empty shop or a file that someone else holds.
    if (const QString windows = services.windowsDirectory(); !QFileInfo(windows).isDir())
        return refuse(io,
                      u"The Windows directory “%1” does not exist; set WinDir to the folder that holds "
                      u"the market registry kivadmin.ini."_s.arg(windows));
    return known->run(*parsed, services, io);
}

} // namespace kiv::app
