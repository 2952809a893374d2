#include "pagewriter.h"

#include "itemenumeration.h"
#include "storeclient/storeclient.h"
#include "templatewriter.h"

namespace kiv::sitegen {

Status writePage(QIODevice& device, const PageTemplate& page, Placeholders values, const PageEnvironment& environment)
{
    TemplateWriter writer(device, environment.codePage, std::move(values));
    if (auto head = writer.write(page.head); !head)
        return head;
    if (page.listsItems()) {
        auto store = storeclient::StoreClient::create(environment.objects);
        if (!store)
            return std::unexpected(store.error());
        const QString market = writer.placeholders().value(Placeholder::Market);
        auto listed = enumerateItems(*store, market, [&](const QString& item) {
            if (environment.itemNamed)
                environment.itemNamed(item);
            writer.placeholders().set(Placeholder::Item, item);
            return writer.write(page.itemBlock);
        });
        if (!listed)
            return listed;
    }
    return writer.write(page.tail);
}

} // namespace kiv::sitegen
