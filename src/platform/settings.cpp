#include "settings.h"

#include "defaults.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kiv::platform {

namespace {

struct Field
{
    const char* key;
    QString Settings::*member;
};

const Field kTextFields[] = {
    {"codePage", &Settings::codePage},
    {"winDir", &Settings::winDir},
    {"editor", &Settings::editor},
    {"backupFolder", &Settings::backupFolder},
    {"printFolder", &Settings::printFolder},
    {"homePage", &Settings::homePage},
    {"bannerPicture", &Settings::bannerPicture},
};

constexpr auto kScramblerKey = "scramblerKey";

} // namespace

QStringList Settings::keys()
{
    QStringList result;
    for (const auto& field : kTextFields)
        result << QString::fromLatin1(field.key);
    result << QString::fromLatin1(kScramblerKey);
    return result;
}

Settings Settings::fromQSettings(const QSettings& store)
{
    Settings settings;
    for (const QString& key : keys()) {
        if (store.contains(key))
            settings.set(key, store.value(key).toString());
    }
    return settings;
}

bool Settings::set(const QString& key, const QString& value)
{
    for (const auto& field : kTextFields) {
        if (key == QLatin1String(field.key)) {
            this->*field.member = value;
            return true;
        }
    }
    if (key == QLatin1String(kScramblerKey)) {
        bool ok = false;
        const int number = value.toInt(&ok, 0);
        if (!ok || number < 0 || number > 255)
            return false;
        scramblerKey = number;
        return true;
    }
    return false;
}

QString Settings::value(const QString& key) const
{
    for (const auto& field : kTextFields) {
        if (key == QLatin1String(field.key))
            return this->*field.member;
    }
    if (key == QLatin1String(kScramblerKey))
        return QString::number(scramblerKey);
    return {};
}

QString Settings::effectiveEditor() const
{
    return editor.isEmpty() ? defaults::editorProgram() : editor;
}

QString Settings::effectiveBackupFolder() const
{
    return backupFolder.isEmpty() ? defaults::backupFolder() : backupFolder;
}

QString Settings::effectivePrintFolder() const
{
    if (!printFolder.isEmpty())
        return printFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace kiv::platform
