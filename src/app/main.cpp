#include "commandline.h"
#include "mainwindow/dialogs.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/translations.h"
#include "platform/memorypolicy.h"
#include "platform/services.h"
#include "refusals.h"
#include "storecomponent/storecomponent.h"
#include "terminal.h"

#include <QApplication>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace kiv;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The store component of this computer, found by its ProgID like any other automation object.
void registerComponents(platform::Services& services)
{
    store::registerStoreComponent(services.objects(), services);
}

// Without a display Qt aborts with advice to reinstall; this says what is missing instead. A platform
// named by QT_QPA_PLATFORM or -platform is Qt's to judge.
bool displayAvailable(int argc, char** argv)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    return false;
#endif
}

int runWindow(int argc, char** argv, const app::Launch& launch, app::CliIo& io)
{
    if (!displayAvailable(argc, argv)) {
        app::tell(io,
                  QStringLiteral("The window needs a display, and none is set (DISPLAY or WAYLAND_DISPLAY); "
                                 "commands such as \"storevane markets\" run without one."));
        return 1;
    }
    QApplication application(argc, argv);
    // Wayland matches the window to kiv-storevane.desktop by this name; X11 by its class, which Qt takes
    // from the application's name ("Storevane", the desktop file's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("kiv-storevane"));
    ui::installTranslations(application);
    platform::Services services(launch.settings);
    registerComponents(services);
    ui::QtDialogs dialogs;
    ui::MainWindow window(services, dialogs);
    window.show();
    if (launch.smoke)
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}

// A stored setting the program cannot run with: said on standard error and, for the window, in a message
// box too, since a window started from the desktop has no terminal. --smoke shows no box, as it waits for
// nobody.
int refuseStoredSettings(int argc, char** argv, const app::Launch& launch, const QString& why, app::CliIo& io)
{
    app::tell(io, why);
    io.err.flush();
    if (launch.command.isEmpty() && !launch.smoke && displayAvailable(argc, argv)) {
        QApplication application(argc, argv);
        ui::installTranslations(application);
        ui::QtDialogs().message(nullptr, why);
    }
    return 1;
}

// Standard output that could not be written (a full disk, a closed pipe) fails the run, as a command that
// printed only part of its data did not do what it was asked.
int outputWritten(int code, app::CliIo& io)
{
    io.out.flush();
    const bool failed = io.out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (failed) {
        const int cause = errno;
        app::tell(io,
                  QStringLiteral("Standard output could not be written%1; what was printed is incomplete.")
                      .arg(cause ? u": "_s + QString::fromLocal8Bit(std::strerror(cause)) : QString()));
    }
    io.err.flush();
    return failed && code == 0 ? app::exitStatus(ErrorKind::Failed) : code;
}

int runProgram(int argc, char** argv, app::CliIo& io)
{
    const auto stored = platform::Settings::fromQSettings(QSettings());
    auto launch = app::parseLaunch(argumentsOf(argc, argv), stored.value_or(platform::Settings()));
    if (!launch)
        return app::wrongUse(io, launch.error().message);
    if (launch->help) {
        io.out << app::shown(io, app::usage());
        return 0;
    }
    if (launch->man) {
        io.out << app::manPage();
        return 0;
    }
    if (launch->complete) {
        QCoreApplication application(argc, argv);
        const platform::Services services(launch->settings);
        io.out << app::completions(launch->command, services);
        return 0;
    }
    if (launch->version) {
        io.out << "storevane " << STOREVANE_VERSION << '\n';
        return 0;
    }
    if (!stored)
        return refuseStoredSettings(argc, argv, *launch, stored.error().message, io);
    if (launch->command.isEmpty())
        return runWindow(argc, argv, *launch, io);

    // A command that paints needs the fonts of a GUI application; it paints into a file, never on a screen.
    const app::Command* command = app::commandNamed(launch->command.front());
    std::unique_ptr<QCoreApplication> application;
    if (command && command->paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    platform::Services services(launch->settings);
    registerComponents(services);
    return app::runCommand(launch->command, services, io);
}

} // namespace

int main(int argc, char** argv)
{
    platform::returnLargeBuffersToTheSystem();
    QCoreApplication::setOrganizationName(QStringLiteral("Kiv"));
    QCoreApplication::setApplicationName(QStringLiteral("Storevane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STOREVANE_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    app::CliIo io {out, err, &app::readSecretFromTerminal, !app::localeSpeaksUtf8()};
    return outputWritten(runProgram(argc, argv, io), io);
}
