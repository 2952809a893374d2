#pragma once

#include "cliarguments.h"

#include <QStringView>
#include <span>

namespace kiv::platform {
class Services;
}

namespace kiv::app {

// The exit code of a command used the wrong way (as opposed to 1, a command that ran and failed).
inline constexpr int kWrongUse = 2;

enum class Presence
{
    Needed,
    Optional,
    Repeated, // an argument only: any number, the last of a command's arguments
};

// An option of a command: --name VALUE, or a switch when it has no value name.
struct Option
{
    QStringView name;
    QStringView valueName;
    QStringView description;
    Presence presence = Presence::Optional;
    QStringView letter = {}; // a one-letter alias, -h for --help
    bool hidden = false; // read, but left out of the help (switches for tests and tools)
};

// A word of a command that is no option, in its place among the command's words.
struct Argument
{
    QStringView name;
    QStringView description;
    Presence presence = Presence::Needed;
};

// Where options stand among the words.
enum class Words
{
    // A command's words: a declared option wherever it stands, every other word positional (a quantity
    // of -1 among them), and every word after "--" positional.
    Mixed,
    // The program's own words before a command: options up to the first positional word, the command's
    // name, from which every word belongs to the command.
    Leading,
};

// One command of the command line, described once: its parser, its usage line and its help are made
// from this.
struct Command
{
    QStringView name;
    QStringView summary;
    std::span<const Option> options = {};
    std::span<const Argument> arguments = {};
    QStringView example;
    int (*run)(const CliArguments& arguments, platform::Services& services, CliIo& io);
    // More lines for the help and for a usage error, such as the operations of `call`; may be null.
    QString (*details)() = nullptr;
    // It paints (an invoice into a PDF), which needs the fonts of a GUI application, off screen.
    bool paints = false;
};

// --help and -h, which every command and the program itself read.
inline constexpr Option kHelpOption {u"help", {}, u"this help", Presence::Optional, u"h"};

// The password option of the commands that need the administrator.
inline constexpr Option kPasswordFileOption {u"password-file", u"F",
                                             u"a file whose first line is the administrator password"};

// Reads the words after a command's name by its options and arguments; --help and -h ask for its help.
Result<CliArguments> parseCommand(const Command& command, const QStringList& words);

// Reads words by options alone, the program's own options before a command among them: every word
// that is no option, in order, is positional. A word that looks like a long option ("--" and a letter)
// but names none of them is refused, with the closest option suggested.
Result<CliArguments> parseOptions(std::span<const Option> options, Words words, const QStringList& arguments);

// "storevane NAME ARGUMENTS OPTIONS", the line that shows how the command is written.
QString synopsis(const Command& command);

// One line per option: its form and what it is for.
QString optionLines(std::span<const Option> options);

// The whole help of a command: synopsis, summary, options, arguments, details and an example.
QString helpText(const Command& command);

// The help's widest line, in columns; every line of every help is kept within it.
inline constexpr qsizetype kHelpWidth = 80;

// text broken at spaces into lines of at most width columns, each line after the first indented by
// indent spaces.
QString wrapped(const QString& text, qsizetype indent, qsizetype width = kHelpWidth);

// Prints why the words were refused and the command's usage; returns kWrongUse.
int usageError(const Error& error, const Command& command, CliIo& io);

} // namespace kiv::app
