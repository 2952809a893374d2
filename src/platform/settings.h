#pragma once

#include "result.h"

#include <QString>
#include <QStringList>
#include <span>
#include <variant>

class QSettings;

namespace kiv::platform {

// Every setting of the program, each filled from its row of settingKeys(): a Settings made anew holds
// every default. The window and the command line read them from QSettings (organisation "Kiv",
// application "Storevane"); each can also be given on the command line.
struct Settings
{
    Settings();

    QString codePage; // the "ANSI code page" of profile files and pages
    QString winDir; // used when the environment variable WinDir is unset; empty: the default folder
    int scramblerKey {}; // one byte shared with the store component
    QString editor; // program that opens a file; empty: the platform's default
    QString backupFolder; // empty: the platform's default
    QString printFolder; // where a print-out goes as PDF when there is no printer; empty: documents folder
    int backupGenerations {}; // earlier backups kept in the backup folder's "older"
    QString removedOrdersFolder; // copies of deleted orders; empty: the program's data folder
    int removedOrderDays {}; // a kept copy of a deleted order is removed after this many days; 0 never
    int maxOpenBaskets {}; // baskets a market keeps that are not placed orders
    int maxBasketLines {}; // item lines one basket holds
    QString merchantName; // at the head of every invoice
    QString merchantAddress; // under it, lines separated by ";"
    int idleBasketDays {}; // a basket neither placed nor changed this long is removed
    int newBasketsPerMinute {}; // new baskets one client address may open in a minute
    int wrongPasswordDelayMs {}; // added wait per wrong administrator try after five in a minute
    int statusLine {}; // 1: the window says at its foot what each action did; 0: silent, its first size
    int confirmDeletes {}; // 1: deleting an order or a file asks first; 0: deletes at once
    QString homePage;
    QString bannerPicture;
    // The page server's limits ("server/…"), the same for `serve` and the window's preview.
    int serverPageThreads {}; // pages run at once; 0: the number of cores
    int serverIoThreads {}; // reading requests and sending answers; 0: the cores, at most 8
    int serverMaxConnections {}; // open at once; at it a new one takes the place of the slowest
    int serverMaxConnectionsPerAddress {}; // open at once from one client address, unless behind a proxy
    int serverMaxSessions {}; // kept by the page host; beyond it the longest idle session goes first
    int serverNewSessionsPerMinute {}; // sessions one client address may start a minute; 0: no limit
    int serverRequestsPerSecond {}; // per client address, loopback never limited; 0: no limit
    QString serverContentTypes; // static files sent beyond the fixed list: "suffix=type, …"
    QString serverCacheControl; // the Cache-Control of static files; empty: none
    // The page host's ("asp/…").
    qint64 aspStepBudget {}; // statements and loop turns a page may run
    int aspScriptTimeoutSeconds {}; // Server.ScriptTimeout's default
    int aspSessionTimeoutMinutes {}; // Session.Timeout's default
    qint64 aspSessionBytes {}; // values one session holds, text counted as UTF-16
    qint64 aspAllSessionsBytes {}; // values all sessions hold together
    QString aspSessionCookieSameSite; // "Strict" or "Lax"
    QString aspDataFolder; // where pages' file components write; empty: the program's data folder's "page-data"

    // The names of every key, in the order of settingKeys().
    static QStringList keys();
    // The settings stored there. A stored value out of its key's range keeps the default, except for a
    // key that may not fall back (scramblerKey): that is refused with a sentence naming the file.
    static Result<Settings> fromQSettings(const QSettings& store);

    // Sets one setting by its key; an unknown key or a value out of the key's range is refused with a
    // sentence, and nothing changes.
    Status set(QStringView key, const QString& value);
    QString value(QStringView key) const;

    QString effectiveEditor() const;
    QString effectiveBackupFolder() const;
    QString effectivePrintFolder() const;
    QString effectiveRemovedOrdersFolder() const;
    QString effectivePageDataFolder() const;
};

// One key of the settings: its name (in QSettings and after --setting), the member it fills, its default
// and range, and what it means. README's table of settings is checked against these rows.
struct SettingKey
{
    using Member = std::variant<QString Settings::*, int Settings::*, qint64 Settings::*>;
    // What a stored value out of range becomes.
    enum class Stored
    {
        FallsBack,
        Stops
    };

    QStringView name;
    Member member;
    QStringView defaultValue; // as it would be given
    qint64 lowest = 0; // numbers only: the range, both ends included
    qint64 highest = 0;
    QStringView meaning;
    QStringView defaultMeans = {}; // what the default stands for ("the number of cores"), if it says nothing
    Stored stored = Stored::FallsBack;
    bool hex = false; // a byte better told in hexadecimal
    QStringView whyThisRange = {}; // said when a value out of range is refused, and in README
    QStringView formerName = {}; // an older name of the key, read when only that one is stored

    bool isNumber() const { return !std::holds_alternative<QString Settings::*>(member); }
    // A number as this key tells it: "31", or "0x1F" for a byte told in hexadecimal.
    QString number(qint64 value) const;
    // "1..31", or "0x01..0x1F".
    QString range() const;
};

std::span<const SettingKey> settingKeys();
// The row of that name, or null.
const SettingKey* settingKey(QStringView name);

} // namespace kiv::platform
