#include "commandline.h"

#include "commands.h"

#include <QTextStream>

namespace kiv::app {

namespace {

struct Command
{
    const char* name;
    const char* usage;
    int (*run)(const QStringList&, platform::Services&, CliIo&);
};

const Command kCommands[] = {
    {"markets", "storevane markets                      market names in registry order", &runMarkets},
    {"catalogue", "storevane catalogue MARKET             items, taxes, shipping rates and fonts", &runCatalogue},
    {"order", "storevane order MARKET [BASKET]        basket names; or the full order view of one", &runOrder},
    {"import", "storevane import --from FOLDER --market M   a market's data files into the Windows directory",
     &runImport},
    {"backup", "storevane backup --market M            a market's data files into the backup folder", &runBackup},
    {"export",
     "storevane export --to FOLDER --market M --name N [--password-file F]   a market's data files to a "
     "server folder, after the administrator check",
     &runExport},
    {"admin",
     "storevane admin [--name N] [--password-file F] COMMAND   one admin command; the password from the file, "
     "KIV_ADMIN_PASSWORD or a prompt",
     &runAdmin},
    {"call", "storevane call OPERATION [ARG…]         one store component operation, its answer printed", &runCall},
    {"generate",
     "storevane generate --market M --folder F [--default-page index.htm] [--background URL] [--logo URL]   "
     "the thirteen files of a market's frame-based storefront",
     &runGenerate},
    {"page",
     "storevane page add|remove --market M --folder F --file NAME --return URL   a page that adds or removes items",
     &runPage},
};

} // namespace

Result<Launch> parseLaunch(const QStringList& arguments, platform::Settings stored)
{
    Launch launch {std::move(stored), {}, false, false, false};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--smoke") {
            launch.smoke = true;
        } else if (argument == u"--help" || argument == u"-h") {
            launch.help = true;
        } else if (argument == u"--version") {
            launch.version = true;
        } else if (argument == u"--setting" || argument.startsWith(u"--setting=")) {
            QString assignment;
            if (argument == u"--setting") {
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("The option --setting needs KEY=VALUE."));
                assignment = arguments[++i];
            } else {
                assignment = argument.mid(int(sizeof("--setting=")) - 1);
            }
            const qsizetype equals = assignment.indexOf(u'=');
            if (equals <= 0 || !launch.settings.set(assignment.left(equals), assignment.mid(equals + 1)))
                return fail(QStringLiteral("“%1” is no setting; the settings are %2.")
                                .arg(assignment, platform::Settings::keys().join(QStringLiteral(", "))));
        } else {
            launch.command = arguments.mid(i);
            break;
        }
    }
    return launch;
}

QString usage()
{
    QString text = QStringLiteral("Usage: storevane [--setting KEY=VALUE]… [COMMAND [ARGUMENT…]]\n"
                                  "With no command, opens the window. Commands:\n");
    for (const Command& command : kCommands)
        text += QStringLiteral("  ") + QString::fromUtf8(command.usage) + u'\n';
    text += QStringLiteral("Options: --help, --version, --smoke (open the window and quit once it is shown).\n"
                           "Settings: ")
        + platform::Settings::keys().join(QStringLiteral(", ")) + u'\n';
    return text;
}

int runCommand(const QStringList& command, platform::Services& services, CliIo& io)
{
    for (const Command& known : kCommands) {
        if (command.front() == QLatin1String(known.name)) {
            const QStringList rest = command.mid(1);
            if (rest.contains(QStringLiteral("--help"))) {
                io.out << "Usage: " << QString::fromUtf8(known.usage) << '\n';
                return 0;
            }
            return known.run(rest, services, io);
        }
    }
    io.err << "Unknown command " << command.front() << ".\n" << usage();
    return 2;
}

} // namespace kiv::app
