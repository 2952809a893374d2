#pragma once

#include "platform/profilereader.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace kiv::store {

// One item for sale with the answers the pages ask of it, made once: its name (itemsale) and its row of
// the storefront's table (listsale).
struct SaleItem
{
    QString name;
    QString row;
};

// The items of one market as one version of the registry lists them, in their order.
using SaleItems = std::vector<SaleItem>;

// The items of the markets, read and parsed once per version of the registry and shared read-only by every
// instance of the store component on every thread: a request that lists items copies nothing and parses
// nothing. A new version of the registry replaces every list at its first use.
class SaleCatalogue final
{
public:
    // The items the market lists in that version of the registry; none for a market that is not listed.
    std::shared_ptr<const SaleItems> items(const platform::ProfileReader::Snapshot& registry, const QString& market);

    // Lists kept for one version: a market asked for under ever new spellings cannot grow the cache past it.
    static constexpr qsizetype kMaxMarkets = 4096;

private:
    std::mutex m_mutex;
    platform::ProfileReader::Snapshot m_registry; // the version the lists were made of
    QHash<QString, std::shared_ptr<const SaleItems>> m_markets; // by the market's name as it was asked for
};

} // namespace kiv::store
