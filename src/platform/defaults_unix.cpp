#include "defaults.h"

#include <QDir>

namespace kiv::platform::defaults {

QString editorProgram()
{
    return QStringLiteral("xdg-open");
}

QString backupFolder()
{
    return QDir::homePath() + QStringLiteral("/kivbackup");
}

QString windowsDirectory()
{
    return QDir::homePath() + QStringLiteral("/.local/share/kiv-storevane/windows");
}

} // namespace kiv::platform::defaults
