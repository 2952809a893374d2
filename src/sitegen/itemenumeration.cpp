#include "itemenumeration.h"

#include "registry/storeprotocol.h"
#include "storeclient/storeclient.h"

#include <QCoreApplication>
#include <limits>

namespace kiv::sitegen {

Status enumerateItems(storeclient::StoreClient& store, const QString& market,
                      const std::function<Status(const QString& item)>& item)
{
    constexpr qint16 kLastItem = std::numeric_limits<qint16>::max();
    qint16 n = 0;
    // The component takes n by reference; the count of calls bounds the list even if it moves n back.
    for (int asked = 0;; ++asked) {
        if (n == kLastItem || asked == kLastItem)
            return fail(
                QCoreApplication::translate("kiv::sitegen::ItemEnumeration",
                                            "The store component named %1 items of the market “%2” without ending the "
                                            "list, and no more can be asked for.")
                    .arg(kLastItem)
                    .arg(market));
        ++n;
        const auto answer = store.itemsale(n, market);
        if (!answer)
            return std::unexpected(answer.error());
        if (*answer == registry::protocol::kNoMoreItems)
            return {};
        if (auto written = item(*answer); !written)
            return written;
    }
}

} // namespace kiv::sitegen
