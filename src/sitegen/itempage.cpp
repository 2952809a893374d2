#include "itempage.h"

#include "generation.h"

namespace kiv::sitegen {

GenerationReport writeItemPage(const ItemPageRequest& request, const platform::Services& services)
{
    Placeholders values;
    values.set(Placeholder::Market, request.market);
    values.set(Placeholder::Folder, request.folder);
    values.set(Placeholder::ReturnPage, request.returnPage);

    Generation generation(request.folder, services);
    generation.begin(values, {request.fileName});
    generation.write(request.kind == ItemPageKind::AddItems ? templates::addItems : templates::removeItems, values);
    return generation.finish();
}

} // namespace kiv::sitegen
