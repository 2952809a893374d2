#include "saleitems.h"

#include "htmlrows.h"
#include "registry/colonprefix.h"
#include "registry/numberedlist.h"
#include "storefiles.h"
#include "storerecords.h"

namespace kiv::store {

namespace {

std::shared_ptr<const SaleItems> readItems(const platform::ProfileData& registry, const QString& market)
{
    auto items = std::make_shared<SaleItems>();
    // Only a listed market sells anything: the registry's own sections hold no items.
    if (!StoreFiles::isListed(registry, market))
        return items;
    const QStringList records = registry::readNumberedList(registry, market);
    items->reserve(std::size_t(records.size()));
    for (const QString& record : records)
        items->push_back({registry::colonPrefix(record), saleRow(ItemRecord::parse(record))});
    return items;
}

} // namespace

std::shared_ptr<const SaleItems> SaleCatalogue::items(const platform::ProfileReader::Snapshot& registry,
                                                      const QString& market)
{
    {
        std::lock_guard lock(m_mutex);
        if (registry == m_registry) {
            if (auto known = m_markets.constFind(market); known != m_markets.cend())
                return *known;
        }
    }
    // made outside the lock: another thread may list another market meanwhile
    std::shared_ptr<const SaleItems> made = readItems(*registry, market);
    std::lock_guard lock(m_mutex);
    if (registry != m_registry) {
        m_registry = registry;
        m_markets.clear();
    }
    if (m_markets.size() >= kMaxMarkets)
        m_markets.clear();
    m_markets.insert(market, made);
    return made;
}

} // namespace kiv::store
