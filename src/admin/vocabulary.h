#pragma once

#include "commandform.h"

#include <QStringList>
#include <vector>

namespace kiv::admin {

// Every admin command the system offers in the command box or composes for a button.
enum class Command
{
    SellItem,
    RemoveItem,
    Tax,
    Admin,
    ItemFont,
    QuantityFont,
    TotalFont,
    SubtotFont,
    RemoveMarket,
    NewMarket,
    Shipping,
    SubtotalFont,
    RemoveTax,
    RemoveShipping,
};

struct VocabularyEntry
{
    Command command;
    CommandForm form;
    bool listed; // offered in the command box
};

// The whole vocabulary: first the listed commands in the order of the command box, then those
// only buttons send.
const std::vector<VocabularyEntry>& vocabulary();

const CommandForm& commandForm(Command command);

// The bare verbs of the command box, in its order.
QStringList commandList();

} // namespace kiv::admin
