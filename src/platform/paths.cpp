#include "paths.h"

#include "defaults.h"
#include "filesnapshot.h"
#include "settings.h"

#include <QDir>

namespace kiv::platform {

QString joinPath(QStringView folder, QStringView name)
{
    return folder + QDir::separator() + name;
}

bool isBareFileName(QStringView name)
{
    if (name.contains(u'/'))
        return false;
#ifdef Q_OS_WIN
    if (name.contains(u'\\') || name.contains(u':'))
        return false;
#endif
    return true;
}

QString windowsDirectory(const Settings& settings)
{
    QString fromEnvironment = qEnvironmentVariable("WinDir");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!settings.winDir.isEmpty())
        return settings.winDir;
    QString fallback = defaults::windowsDirectory();
    QDir().mkpath(fallback);
    return fallback;
}

Error unreadableFile(const QString& path, const QString& cause)
{
    return Error {QStringLiteral("“%1” could not be read: %2.").arg(QDir::toNativeSeparators(path), cause),
                  ErrorKind::Unreadable};
}

} // namespace kiv::platform
