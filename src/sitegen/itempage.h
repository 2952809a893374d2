#pragma once

#include "generationreport.h"

namespace kiv::platform {
class Services;
}

namespace kiv::sitegen {

// The stand-alone pages of the two wizards: one adds the chosen items to the shopper's basket, the
// other removes them; both then redirect to a page of the merchant's choice.
enum class ItemPageKind
{
    AddItems,
    RemoveItems,
};

struct ItemPageRequest
{
    ItemPageKind kind = ItemPageKind::AddItems;
    QString market {};
    QString folder {};
    QString fileName {};
    QString returnPage {};
};

// Writes the page afresh, with one item block per item the store component on this computer names.
GenerationReport writeItemPage(const ItemPageRequest& request, const platform::Services& services);

} // namespace kiv::sitegen
