#pragma once

#include "platform/profilereader.h"

#include <QStringList>

namespace kiv::registry {

struct Fonts
{
    QString itemFont;
    QString quantityFont;
    QString totalFont;
};

// A market's catalogue as the Administration page shows it: the names (colon prefixes) of its
// items, taxes and shipping rates, and the font settings.
struct Catalogue
{
    QStringList items;
    QStringList taxes;
    QStringList shipping;
    Fonts fonts;
};

struct AdminAccount
{
    QString name;
    QString scrambledPassword;
};

// The readers of the market registry kivadmin.ini in the Windows directory.
class MarketRegistry final
{
public:
    explicit MarketRegistry(const platform::ProfileReader& reader);

    // The registry as it stands, or why it cannot be read (a missing registry is an empty one). The
    // readers below read it as empty then; a caller that can tell the merchant loads it first.
    Result<platform::ProfileReader::Snapshot> load() const;
    static QStringList marketsIn(const platform::ProfileData& registry);
    static Fonts fontsIn(const platform::ProfileData& registry);
    static QStringList basketNamesIn(const platform::ProfileData& registry, const QString& market);
    // Whether the registry lists the market (names matched without case).
    static bool lists(const platform::ProfileData& registry, const QString& market);

    QStringList markets() const;
    Catalogue catalogue(const QString& market) const;
    Fonts fonts() const;
    QStringList basketNames(const QString& market) const;

    // The registry's explicit path: the Windows directory and "kivadmin.ini".
    QString path() const;

    // The administrator record of a registry at any path (the export target's, say).
    static AdminAccount adminAccount(const platform::ProfileReader& reader, const QString& registryPath);

private:
    const platform::ProfileReader& m_reader;
};

} // namespace kiv::registry
