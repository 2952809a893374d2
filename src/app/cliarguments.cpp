#include "cliarguments.h"

#include <QFile>
#include <QTextStream>

namespace kiv::app {

Result<CliArguments> CliArguments::parse(const QStringList& arguments, const QSet<QString>& valueOptions)
{
    CliArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--") {
            parsed.m_positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(u"--") || argument.size() == 2) {
            parsed.m_positional.append(argument);
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (!valueOptions.contains(name))
            return fail(QStringLiteral("Unknown option %1.").arg(name));
        if (equals >= 0) {
            parsed.m_values.insert(name, argument.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            parsed.m_values.insert(name, arguments[++i]);
        } else {
            return fail(QStringLiteral("The option %1 needs a value.").arg(name));
        }
    }
    return parsed;
}

Result<CliArguments> CliArguments::parse(const QStringList& arguments, const QStringList& needed,
                                         const QStringList& optional, qsizetype words)
{
    auto parsed = parse(arguments,
                        QSet<QString>(needed.begin(), needed.end()) + QSet<QString>(optional.begin(), optional.end()));
    if (!parsed)
        return parsed;
    for (const QString& option : needed) {
        if (!parsed->has(option))
            return fail(QStringLiteral("The option %1 is needed.").arg(option));
    }
    if (parsed->positional().size() > words)
        return fail(QStringLiteral("Unexpected argument “%1”.").arg(parsed->positional().at(words)));
    if (parsed->positional().size() < words)
        return fail(QStringLiteral("The command takes %1 word(s) besides its options.").arg(words));
    return parsed;
}

int usageError(const Error& error, const char* usage, CliIo& io)
{
    io.err << error.message << "\nUsage: " << usage << '\n';
    return 2;
}

Result<QString> adminPassword(const CliArguments& arguments, CliIo& io)
{
    if (arguments.has(QStringLiteral("--password-file"))) {
        const QString path = arguments.value(QStringLiteral("--password-file"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("The password file “%1” could not be read.").arg(path));
        QString password = QString::fromUtf8(file.readAll());
        // One line: the line end that an editor leaves is not part of the password.
        while (password.endsWith(u'\n') || password.endsWith(u'\r'))
            password.chop(1);
        return password;
    }
    if (qEnvironmentVariableIsSet("KIV_ADMIN_PASSWORD"))
        return qEnvironmentVariable("KIV_ADMIN_PASSWORD");
    if (io.readSecret) {
        if (auto typed = io.readSecret(QStringLiteral("Administrator password: ")))
            return *typed;
    }
    return fail(QStringLiteral("No administrator password was given (use --password-file or KIV_ADMIN_PASSWORD)."));
}

} // namespace kiv::app
