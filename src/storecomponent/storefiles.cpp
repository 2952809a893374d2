#include "storefiles.h"

#include "orderbookchanges.h"
#include "platform/paths.h"
#include "platform/profileline.h"
#include "registry/numberedlist.h"
#include "registry/registrylayout.h"

namespace kiv::store {

StoreFiles::StoreFiles(const platform::Services& services)
    : m_services(services)
    , m_writer(services.codePage(), ProfileWriter::kLockWaitMs, &services.reader())
{
}

QString StoreFiles::registryPath() const
{
    return platform::joinPath(m_services.windowsDirectory(), registry::layout::kRegistryFile);
}

QString StoreFiles::orderPath(const QString& market) const
{
    // Market names are matched without case, as the file names of a Windows server are: the order
    // file of "toys" is the one of the listed "Toys", here too.
    const QStringList markets = registry::readNumberedList(*registry(), registry::layout::kMarketsSection);
    for (const QString& listed : markets) {
        if (platform::sameProfileName(listed, market))
            return platform::joinPath(m_services.windowsDirectory(), listed);
    }
    return platform::joinPath(m_services.windowsDirectory(), market);
}

namespace {

// A link where a data file should be is read as no file: nothing is read through it.
platform::ProfileReader::Snapshot readUnlinked(const platform::ProfileReader& reader, const QString& path)
{
    return reader.snapshot(path, platform::Links::Refuse);
}

} // namespace

platform::ProfileReader::Snapshot StoreFiles::registry() const
{
    return readUnlinked(m_services.reader(), registryPath());
}

platform::ProfileReader::Snapshot StoreFiles::orders(const QString& market) const
{
    return readUnlinked(m_services.reader(), orderPath(market));
}

Status StoreFiles::changeShop(const QString& market, FirstWritten written,
                              const std::function<Status(Shop&)>& change) const
{
    auto registry = m_writer.hold(registryPath());
    if (!registry)
        return std::unexpected(registry.error());
    auto orders = m_writer.hold(orderPath(market));
    if (!orders)
        return std::unexpected(orders.error());
    Shop shop {**registry, **orders};
    {
        const WriteTimings::Measure changing(WriteTimings::Phase::Change);
        if (auto dropped = OrderBookChanges::dropArchived(*this, market, shop); !dropped)
            return dropped;
        if (auto changed = change(shop); !changed)
            return changed;
    }
    ProfileWriter::Held& first = written == FirstWritten::Registry ? shop.registry : shop.orders;
    ProfileWriter::Held& second = written == FirstWritten::Registry ? shop.orders : shop.registry;
    if (auto done = m_writer.commit(first); !done)
        return done;
    return m_writer.commit(second);
}

Status StoreFiles::changeRegistry(const ProfileWriter::Change& change) const
{
    return m_writer.update(registryPath(), change);
}

bool StoreFiles::holdsName(const QStringList& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(),
                       [name](const QString& listed) { return platform::sameProfileName(listed, name); });
}

bool StoreFiles::isListed(const platform::ProfileData& registry, QStringView market)
{
    // The registry's own sections are never markets, even where one was listed by hand.
    return !isRegistrySection(market)
        && holdsName(registry::readNumberedList(registry, registry::layout::kMarketsSection), market);
}

bool StoreFiles::isListed(const ProfileDocument& registry, QStringView market)
{
    return !isRegistrySection(market) && holdsName(registry.numberedList(registry::layout::kMarketsSection), market);
}

bool StoreFiles::isRegistrySection(QStringView name)
{
    for (const QString& own :
         {registry::layout::kMarketsSection, registry::layout::kFontSection, registry::layout::kAdminSection}) {
        if (platform::sameProfileName(own, name))
            return true;
    }
    return false;
}

} // namespace kiv::store
