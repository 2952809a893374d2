#pragma once

#include "placeholders.h"
#include "platform/result.h"
#include "templates.h"

#include <functional>

class QIODevice;

namespace kiv::platform {
class ObjectFactory;
}

namespace kiv::sitegen {

// What writing a page needs besides its template and values.
struct PageEnvironment
{
    const platform::CodePage& codePage;
    // Where the store component on this computer is made, for the pages that list items.
    const platform::ObjectFactory& objects;
    // Hears each item name as its block is written; may be empty.
    std::function<void(const QString& item)> itemNamed = {};
};

// Writes one page to device: its head, then for a page that lists items one item block per item
// that a fresh store component names for {market}, then its tail.
Status writePage(QIODevice& device, const PageTemplate& page, Placeholders values, const PageEnvironment& environment);

} // namespace kiv::sitegen
