#include "defaults.h"

#include <QDir>

namespace kiv::platform::defaults {

QString editorProgram()
{
    return QStringLiteral("notepad.exe");
}

QString backupFolder()
{
    return QStringLiteral("c:\\kivbackup");
}

QString windowsDirectory()
{
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/AppData/Local/kiv-storevane/windows"));
}

} // namespace kiv::platform::defaults
