#pragma once

#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class QTextStream;

namespace kiv::app {

// The streams of one command-line run; tests point them at buffers.
struct CliIo
{
    QTextStream& out;
    QTextStream& err;
    // Asks for a secret without echo; nothing when there is no one to ask.
    std::function<std::optional<QString>(const QString& prompt)> readSecret;
};

// A command's arguments: "--name VALUE" options it knows, and the rest in order.
class CliArguments final
{
public:
    static Result<CliArguments> parse(const QStringList& arguments, const QSet<QString>& valueOptions);
    // The options of a command: every needed one given (an empty value counts, as an empty box does
    // in the window), the optional ones allowed, and exactly `words` arguments besides them.
    static Result<CliArguments> parse(const QStringList& arguments, const QStringList& needed,
                                      const QStringList& optional, qsizetype words);

    bool has(const QString& option) const { return m_values.contains(option); }
    QString value(const QString& option, const QString& fallback = {}) const
    {
        return m_values.value(option, fallback);
    }
    const QStringList& positional() const { return m_positional; }

private:
    QHash<QString, QString> m_values;
    QStringList m_positional;
};

// Prints why the arguments were refused and the command's usage; returns the exit code 2.
int usageError(const Error& error, const char* usage, CliIo& io);

// The administrator password for a command: from the file named by --password-file, else
// $KIV_ADMIN_PASSWORD, else asked without echo. It is never taken from the command line itself.
Result<QString> adminPassword(const CliArguments& arguments, CliIo& io);

} // namespace kiv::app
