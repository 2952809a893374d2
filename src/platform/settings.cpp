#include "settings.h"

#include "defaults.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <limits>
#include <optional>
#include <type_traits>

namespace kiv::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

// A key that takes any text; defaultMeans tells what an empty default stands for.
constexpr SettingKey text(QStringView name, QString Settings::*member, QStringView fallback, QStringView meaning,
                          QStringView defaultMeans = {})
{
    return {.name = name, .member = member, .defaultValue = fallback, .meaning = meaning, .defaultMeans = defaultMeans};
}

// A key that takes a whole number from lowest to highest.
constexpr SettingKey number(QStringView name, SettingKey::Member member, QStringView fallback, qint64 lowest,
                            qint64 highest, QStringView meaning, QStringView defaultMeans = {})
{
    return {.name = name,
            .member = member,
            .defaultValue = fallback,
            .lowest = lowest,
            .highest = highest,
            .meaning = meaning,
            .defaultMeans = defaultMeans};
}

constexpr SettingKey kScramblerKey = [] {
    SettingKey key = number(u"scramblerKey", &Settings::scramblerKey, u"31", 0x01, 0x1F,
                            u"the one-byte key of the administrator password scrambler, shared with the store "
                            u"component; another key fails every administrator check and export");
    key.stored = SettingKey::Stored::Stops;
    key.hex = true;
    key.whyThisRange = u"a key in this range keeps printable characters printable and lets no CR, LF or NUL arise";
    return key;
}();

constexpr SettingKey kMaxSessions = [] {
    SettingKey key = number(u"server/maxSessions", &Settings::serverMaxSessions, u"10000", 1, 10'000'000,
                            u"shoppers' sessions the page host keeps; beyond it a new one takes the place of the "
                            u"longest idle if that one has been idle a minute, and is refused with 503 otherwise "
                            u"(read from `asp/sessionCap` when only that is stored)");
    key.formerName = u"asp/sessionCap";
    return key;
}();

// Every key of the program, in the order README's table and the help list them.
constexpr SettingKey kKeys[] = {
    text(u"codePage", &Settings::codePage, u"windows-1252", u"the ANSI code page of profile files and generated pages"),
    text(u"winDir", &Settings::winDir, u"", u"the Windows directory when `WinDir` is unset",
         u"`~/.local/share/kiv-storevane/windows`"),
    kScramblerKey,
    text(u"editor", &Settings::editor, u"",
         u"the program that opens a file, with the path as its one argument (see below)",
         u"the desktop's text editor (`notepad.exe` on Windows)"),
    text(u"backupFolder", &Settings::backupFolder, u"", u"where \"Backup\" saves a market's files",
         u"`~/kivbackup` (`c:\\kivbackup` on Windows)"),
    text(u"printFolder", &Settings::printFolder, u"", u"where a print-out goes as PDF when no printer is installed",
         u"the documents folder"),
    number(u"backupGenerations", &Settings::backupGenerations, u"10", 0, 1000,
           u"earlier backups kept in the backup folder's `older/` (0 keeps none)"),
    text(u"removedOrdersFolder", &Settings::removedOrdersFolder, u"", u"the kept copies of deleted orders",
         u"`~/.local/share/Kiv/Storevane/removed-orders`"),
    number(u"removedOrderDays", &Settings::removedOrderDays, u"30", 0, 36500,
           u"a kept copy of a deleted order is removed after this many days (0: never)"),
    number(u"maxOpenBaskets", &Settings::maxOpenBaskets, u"10000", 1, 1'000'000,
           u"baskets a market keeps that are not placed orders; beyond it a new shopper's basket takes the place "
           u"of an empty one, and without one it is refused"),
    number(u"maxBasketLines", &Settings::maxBasketLines, u"500", 1, 100'000, u"item lines one basket holds"),
    text(u"merchantName", &Settings::merchantName, u"", u"the merchant's name at the head of every invoice", u"none"),
    text(u"merchantAddress", &Settings::merchantAddress, u"",
         u"the merchant's address under the name on every invoice, its lines separated by \";\"", u"none"),
    number(u"idleBasketDays", &Settings::idleBasketDays, u"7", 0, 3650,
           u"a basket that is not a placed order and was not changed for this many days is removed by the store "
           u"component the next time it writes that market's files (0: never)"),
    number(u"newBasketsPerMinute", &Settings::newBasketsPerMinute, u"30", 0, 100'000,
           u"new baskets one client address (behind a reverse proxy, the browser's) may open in a minute; beyond "
           u"it the shopper's page stops with an error; the merchant's own tools are never held back (0: no limit)"),
    number(u"wrongPasswordDelayMs", &Settings::wrongPasswordDelayMs, u"1000", 0, 10'000,
           u"after five wrong administrator passwords within a minute, each further try waits this many "
           u"milliseconds longer than the one before, up to ten steps (0: no waiting)"),
    number(u"statusLine", &Settings::statusLine, u"1", 0, 1,
           u"the window's status line: one sentence of what each action that writes, copies, deletes, generates "
           u"or sends did (0: no line, the window silent and of its first size)"),
    number(u"confirmDeletes", &Settings::confirmDeletes, u"1", 0, 1,
           u"Delete (order) and DELETE (file) ask first, naming what goes (0: delete at once)"),
    text(u"homePage", &Settings::homePage, u"https://kiv-storevane.example/",
         u"the product's home page, linked from the banner of generated baskets"),
    text(u"bannerPicture", &Settings::bannerPicture, u"https://kiv-storevane.example/images/banner.gif",
         u"the product's banner picture in generated baskets"),
    number(u"server/pageThreads", &Settings::serverPageThreads, u"0", 0, 1024,
           u"pages the server (`storevane serve` and \"Preview\") runs at once", u"the number of cores"),
    number(u"server/ioThreads", &Settings::serverIoThreads, u"0", 0, 256,
           u"threads the server reads requests and sends answers on (pages run on their own, as many as "
           u"`server/pageThreads`)",
           u"the number of cores, at most 8"),
    number(u"server/maxConnections", &Settings::serverMaxConnections, u"512", 1, 1'000'000,
           u"connections the server keeps open at once; at it a new one takes the place of the one slowest to "
           u"send its request (first one waiting for a request), and is closed at once when every one is being "
           u"answered"),
    number(u"server/maxConnectionsPerAddress", &Settings::serverMaxConnectionsPerAddress, u"32", 1, 1'000'000,
           u"connections one client address keeps open at once, loopback ones included; beyond it a new one is "
           u"closed at once; not with `--behind-proxy`, where every connection is the proxy's"),
    kMaxSessions,
    number(u"server/newSessionsPerMinute", &Settings::serverNewSessionsPerMinute, u"60", 0, 1'000'000,
           u"sessions one client address (behind a reverse proxy with `--behind-proxy`, the forwarded one) may "
           u"start a minute, loopback clients included; a page that would start another is answered 429 (0: no "
           u"limit)"),
    number(u"server/requestsPerSecond", &Settings::serverRequestsPerSecond, u"0", 0, 1'000'000,
           u"requests a second one client address may make, answered 429 beyond it; never for loopback clients, "
           u"so behind a reverse proxy it counts only with `--behind-proxy`",
           u"no limit"),
    text(u"server/contentTypes", &Settings::serverContentTypes, u"",
         u"static files sent beyond the fixed list (html, htm, css, js, txt, xml, csv, json, pdf, zip, ico, images, "
         u"fonts), as `suffix=type` entries separated by commas: `mp4=video/mp4, epub=application/epub+zip`; any "
         u"other file is answered 404",
         u"none"),
    text(u"server/cacheControl", &Settings::serverCacheControl, u"no-cache",
         u"the Cache-Control header of every static file and of its 304 answer (a browser keeps a file and asks "
         u"whether it changed; `max-age=3600` lets it use the file an hour without asking); empty sends none"),
    number(u"asp/stepBudget", &Settings::aspStepBudget, u"200000000", 1, std::numeric_limits<qint64>::max(),
           u"statements and loop turns one page may run (a few seconds of work) before it is stopped"),
    number(u"asp/scriptTimeout", &Settings::aspScriptTimeoutSeconds, u"90", 1, 86400,
           u"seconds a page may run before it is stopped, unless it sets `Server.ScriptTimeout`"),
    number(u"asp/sessionTimeout", &Settings::aspSessionTimeoutMinutes, u"20", 1, 1440,
           u"minutes a shopper's session lives unused, unless a page sets `Session.Timeout`"),
    number(u"asp/sessionBytes", &Settings::aspSessionBytes, u"65536", 1024, 1LL << 30,
           u"bytes of values one session holds, text counted as UTF-16; a page that stores more stops with a "
           u"run-time error"),
    number(u"asp/allSessionsBytes", &Settings::aspAllSessionsBytes, u"67108864", 1024, 1LL << 40,
           u"bytes of values all sessions hold together; a page that stores more stops with a run-time error"),
    text(u"asp/dataFolder", &Settings::aspDataFolder, u"",
         u"the one folder where pages' files go (FileSystemObject, ADODB.Stream): pages read the site folder and "
         u"this one and write only here; never served, and never the Windows directory",
         u"`~/.local/share/Kiv/Storevane/page-data`"),
    text(u"asp/sessionCookieSameSite", &Settings::aspSessionCookieSameSite, u"Strict",
         u"the SameSite attribute of the session cookie: `Strict`, or `Lax` for a shop that is entered by links "
         u"from other sites with a session already open (any other value is taken as `Strict`)"),
};

// Decimal, or hexadecimal after "0x" as a byte is often told; a leading 0 is no octal here, so "010" is ten.
std::optional<qint64> wholeNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 number = trimmed.startsWith(u"0x"_s, Qt::CaseInsensitive) ? trimmed.mid(2).toLongLong(&ok, 16)
                                                                           : trimmed.toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

QString SettingKey::number(qint64 value) const
{
    return hex ? u"0x"_s + QString::number(value, 16).toUpper().rightJustified(2, u'0') : QString::number(value);
}

QString SettingKey::range() const
{
    return number(lowest) + u".."_s + number(highest);
}

std::span<const SettingKey> settingKeys()
{
    return kKeys;
}

const SettingKey* settingKey(QStringView name)
{
    for (const SettingKey& key : kKeys) {
        if (key.name == name)
            return &key;
    }
    return nullptr;
}

Settings::Settings()
{
    for (const SettingKey& key : kKeys) {
        [[maybe_unused]] const Status set = this->set(key.name, key.defaultValue.toString());
        Q_ASSERT(set);
    }
}

QStringList Settings::keys()
{
    QStringList names;
    for (const SettingKey& key : kKeys)
        names << key.name.toString();
    return names;
}

Result<Settings> Settings::fromQSettings(const QSettings& store)
{
    Settings settings;
    for (const SettingKey& key : kKeys) {
        QString stored = key.name.toString();
        if (!store.contains(stored) && !key.formerName.isEmpty())
            stored = key.formerName.toString();
        if (!store.contains(stored))
            continue;
        const Status set = settings.set(key.name, store.value(stored).toString());
        if (!set && key.stored == SettingKey::Stored::Stops)
            return fail(u"%1 It is stored so in %2; correct it there. The program puts no default in its place, "
                        u"since with any other key than the store component's every administrator check and "
                        u"export fails."_s.arg(set.error().message, store.fileName()));
    }
    return settings;
}

Status Settings::set(QStringView name, const QString& value)
{
    const SettingKey* key = settingKey(name);
    if (!key)
        return fail(u"There is no setting “%1”; the settings are %2."_s.arg(name, keys().join(u", "_s)));
    if (const auto text = std::get_if<QString Settings::*>(&key->member)) {
        this->** text = value;
        return {};
    }
    const std::optional<qint64> number = wholeNumber(value);
    if (!number || *number < key->lowest || *number > key->highest) {
        const QString why = key->whyThisRange.isEmpty() ? QString() : u": "_s + key->whyThisRange;
        const QString fault = number ? u"%1 is out of range for the setting %2, which takes a whole number from %3%4."_s
                                     : u"“%1” is no whole number for the setting %2, which takes one from %3%4."_s;
        return fail(fault.arg(value, name, key->number(key->lowest) + u" to "_s + key->number(key->highest), why));
    }
    if (const auto whole = std::get_if<int Settings::*>(&key->member))
        this->** whole = int(*number);
    else
        this->*std::get<qint64 Settings::*>(key->member) = *number;
    return {};
}

QString Settings::value(QStringView name) const
{
    const SettingKey* key = settingKey(name);
    if (!key)
        return {};
    return std::visit(
        [this](auto member) {
            if constexpr (std::is_same_v<decltype(member), QString Settings::*>)
                return this->*member;
            else
                return QString::number(this->*member);
        },
        key->member);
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

QString Settings::effectivePageDataFolder() const
{
    if (!aspDataFolder.isEmpty())
        return aspDataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/page-data");
}

QString Settings::effectiveRemovedOrdersFolder() const
{
    if (!removedOrdersFolder.isEmpty())
        return removedOrdersFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/removed-orders");
}

} // namespace kiv::platform
