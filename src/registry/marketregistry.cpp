#include "marketregistry.h"

#include "colonprefix.h"
#include "numberedlist.h"
#include "registrylayout.h"

namespace kiv::registry {

namespace {

QStringList prefixes(QStringList records)
{
    for (QString& record : records)
        record = colonPrefix(record);
    return records;
}

Fonts fontsOf(const platform::ProfileData& file)
{
    const platform::ProfileSection* section = file.section(layout::kFontSection);
    if (!section)
        return {};
    return Fonts {section->value(layout::kItemFontKey), section->value(layout::kQuantityFontKey),
                  section->value(layout::kTotalFontKey)};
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

QStringList MarketRegistry::markets() const
{
    return readNumberedList(*m_reader.snapshot(layout::kRegistryFile), layout::kMarketsSection);
}

Catalogue MarketRegistry::catalogue(const QString& market) const
{
    // One version of the file for the three lists; the fonts come by the explicit path, which names
    // the same file.
    const auto file = m_reader.snapshot(layout::kRegistryFile);
    Catalogue catalogue;
    catalogue.taxes = prefixes(readNumberedList(*file, market, layout::kTaxPrefix));
    catalogue.shipping = prefixes(readNumberedList(*file, market, layout::kShippingPrefix));
    catalogue.items = prefixes(readNumberedList(*file, market));
    catalogue.fonts = fonts();
    return catalogue;
}

Fonts MarketRegistry::fonts() const
{
    return fontsOf(*m_reader.snapshot(path()));
}

QStringList MarketRegistry::basketNames(const QString& market) const
{
    return readNumberedList(*m_reader.snapshot(layout::kRegistryFile), market, market);
}

AdminAccount MarketRegistry::adminAccount(const platform::ProfileReader& reader, const QString& registryPath)
{
    const auto file = reader.snapshot(registryPath);
    return AdminAccount {file->value(layout::kAdminSection, layout::kAdminNameKey),
                         file->value(layout::kAdminSection, layout::kAdminPasswordKey)};
}

} // namespace kiv::registry
