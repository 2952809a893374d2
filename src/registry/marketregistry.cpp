#include "marketregistry.h"

#include "colonprefix.h"
#include "numberedlist.h"
#include "platform/profileline.h"
#include "registrylayout.h"

#include <algorithm>

namespace kiv::registry {

namespace {

QStringList prefixes(QStringList records)
{
    for (QString& record : records)
        record = colonPrefix(record);
    return records;
}

} // namespace

MarketRegistry::MarketRegistry(const platform::ProfileReader& reader)
    : m_reader(reader)
{
}

QString MarketRegistry::path() const
{
    return m_reader.resolve(layout::kRegistryFile);
}

Result<platform::ProfileReader::Snapshot> MarketRegistry::load() const
{
    return m_reader.load(layout::kRegistryFile);
}

QStringList MarketRegistry::marketsIn(const platform::ProfileData& registry)
{
    return readNumberedList(registry, layout::kMarketsSection);
}

Fonts MarketRegistry::fontsIn(const platform::ProfileData& registry)
{
    const platform::ProfileSection* section = registry.section(layout::kFontSection);
    if (!section)
        return {};
    return Fonts {section->value(layout::kItemFontKey), section->value(layout::kQuantityFontKey),
                  section->value(layout::kTotalFontKey)};
}

QStringList MarketRegistry::basketNamesIn(const platform::ProfileData& registry, const QString& market)
{
    return readNumberedList(registry, market, market);
}

bool MarketRegistry::lists(const platform::ProfileData& registry, const QString& market)
{
    return std::ranges::any_of(marketsIn(registry),
                               [&market](const QString& listed) { return platform::sameProfileName(listed, market); });
}

QStringList MarketRegistry::markets() const
{
    return marketsIn(*m_reader.snapshot(layout::kRegistryFile));
}

Catalogue MarketRegistry::catalogue(const QString& market) const
{
    // One version of the file for the three lists and the fonts.
    const auto file = m_reader.snapshot(layout::kRegistryFile);
    Catalogue catalogue;
    catalogue.taxes = prefixes(readNumberedList(*file, market, layout::kTaxPrefix));
    catalogue.shipping = prefixes(readNumberedList(*file, market, layout::kShippingPrefix));
    catalogue.items = prefixes(readNumberedList(*file, market));
    catalogue.fonts = fontsIn(*file);
    return catalogue;
}

Fonts MarketRegistry::fonts() const
{
    return fontsIn(*m_reader.snapshot(path()));
}

QStringList MarketRegistry::basketNames(const QString& market) const
{
    return basketNamesIn(*m_reader.snapshot(layout::kRegistryFile), market);
}

AdminAccount MarketRegistry::adminAccount(const platform::ProfileReader& reader, const QString& registryPath)
{
    const auto file = reader.snapshot(registryPath);
    return AdminAccount {file->value(layout::kAdminSection, layout::kAdminNameKey),
                         file->value(layout::kAdminSection, layout::kAdminPasswordKey)};
}

} // namespace kiv::registry
