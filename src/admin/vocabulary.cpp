#include "vocabulary.h"

#include <algorithm>

namespace kiv::admin {

namespace {

ArgumentSource control(QString placeholder, QString objectName, QString whenEmpty = {})
{
    return {std::move(placeholder), SourceKind::ControlText, std::move(objectName), std::move(whenEmpty)};
}

ArgumentSource selected(QString placeholder, QString objectName)
{
    return {std::move(placeholder), SourceKind::SelectedEntry, std::move(objectName), {}};
}

ArgumentSource prompt(QString placeholder, QString text, SourceKind kind = SourceKind::Prompt)
{
    return {std::move(placeholder), kind, std::move(text), {}};
}

std::vector<VocabularyEntry> makeVocabulary()
{
    // The font commands and "sellitem:" end with their last argument; every other one with ":".
    // The command box offers "subtotfont:" while the SubTotal Font button sends "subtotalfont:";
    // both are sent as written, and which one the store component understands is its own affair.
    // An empty picture address is sent as ":", so the command gets one field more.
    std::vector<VocabularyEntry> entries;
    const auto add = [&entries](Command command, QString form, std::vector<ArgumentSource> arguments, bool listed) {
        entries.push_back({command, CommandForm(std::move(form), std::move(arguments)), listed});
    };
    add(Command::SellItem, "sellitem:{item}:{price}:{description}:{picture}:{market}",
        {control("item", "Text15"), control("price", "Text18"), control("description", "Text16"),
         control("picture", "Text17", ":"), control("market", "Combo4")},
        true);
    add(Command::RemoveItem, "removeitem:{item}:{market}:", {selected("item", "List4"), control("market", "Combo6")},
        true);
    add(Command::Tax, "tax:{name}:{amount}:{market}:",
        {prompt("name", "Enter tax name "), prompt("amount", "Enter tax amount"),
         prompt("market", "Enter market here")},
        true);
    add(Command::Admin, "admin:{name}:{pass}:",
        {prompt("name", "Enter name here"), prompt("pass", "Enter pass here", SourceKind::MaskedPrompt)}, true);
    add(Command::ItemFont, "itemfont:{font}", {control("font", "Text19")}, true);
    add(Command::QuantityFont, "quantfont:{font}", {control("font", "Text21")}, true);
    add(Command::TotalFont, "totalfont:{font}", {control("font", "Text22")}, true);
    add(Command::SubtotFont, "subtotfont:{font}", {{"font", SourceKind::Typed, "Combo1", {}}}, true);
    add(Command::RemoveMarket, "remmarket:{market}:", {control("market", "Combo6")}, true);
    add(Command::NewMarket, "newmarket:{market}:", {control("market", "Combo6")}, true);
    add(Command::Shipping, "shipping:{name}:{amount}:{market}:",
        {prompt("name", "Enter shipping name "), prompt("amount", "Enter shipping amount"),
         prompt("market", "Enter market here")},
        true);
    add(Command::SubtotalFont, "subtotalfont:{font}", {control("font", "Text23")}, false);
    add(Command::RemoveTax, "remtax:{name}:{market}:", {selected("name", "List5"), control("market", "Combo6")}, false);
    add(Command::RemoveShipping,
        "remshipping:{name}:{market}:", {selected("name", "List6"), control("market", "Combo6")}, false);
    return entries;
}

} // namespace

const std::vector<VocabularyEntry>& vocabulary()
{
    static const std::vector<VocabularyEntry> entries = makeVocabulary();
    return entries;
}

const CommandForm& commandForm(Command command)
{
    const auto& entries = vocabulary();
    const auto entry
        = std::ranges::find_if(entries, [command](const VocabularyEntry& e) { return e.command == command; });
    Q_ASSERT(entry != entries.end());
    return entry->form;
}

QStringList commandList()
{
    QStringList verbs;
    for (const VocabularyEntry& entry : vocabulary()) {
        if (entry.listed)
            verbs << entry.form.verb();
    }
    return verbs;
}

} // namespace kiv::admin
