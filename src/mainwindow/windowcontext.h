#pragma once

#include "dialogs.h"
#include "platform/services.h"

#include <functional>

namespace kiv::ui {

// What every page of the window is given.
struct WindowContext
{
    platform::Services& services;
    Dialogs& dialogs;
    // Empties and refills the six market selectors from the market registry.
    std::function<void()> refreshMarketLists;
};

} // namespace kiv::ui
