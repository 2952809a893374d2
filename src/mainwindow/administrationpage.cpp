#include "administrationpage.h"

#include "controlfactory.h"
#include "registry/marketregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, "COMMAND:", nullptr, 240, 480, 0, 0},
    {"Combo1", K::ComboBox, nullptr, nullptr, 1200, 360, 3495, 315},
    {nullptr, K::Label, "Item Font", nullptr, 240, 840, 0, 0},
    {"Text19", K::TextBox, nullptr, nullptr, 1320, 720, 3975, 285},
    {nullptr, K::Label, "Quantity Font", nullptr, 240, 1200, 0, 0},
    {"Text21", K::TextBox, nullptr, nullptr, 1320, 1080, 3975, 285},
    {nullptr, K::Label, "Total Font", nullptr, 240, 1560, 0, 0},
    {"Text22", K::TextBox, nullptr, nullptr, 1320, 1440, 3975, 285},
    {nullptr, K::Label, "SubTotal Font", nullptr, 240, 1920, 0, 0},
    {"Text23", K::TextBox, nullptr, nullptr, 1320, 1800, 3975, 285},
    {nullptr, K::Label, "Market:", nullptr, 1560, 2400, 0, 0},
    {"Combo6", K::ComboBox, nullptr, nullptr, 2160, 2280, 3135, 315},
    {"Frame2", K::Frame, "Easy Commands ( enter your name and pass in the above boxes )", nullptr, 480, 2760, 6015,
     1455},
    {nullptr, K::CenteredLabel, "Items", nullptr, 840, 4320, 1335, 255},
    {"List4", K::ListBox, nullptr, nullptr, 480, 4560, 2055, 1230},
    {nullptr, K::CenteredLabel, "Taxes", nullptr, 3000, 4320, 1335, 255},
    {"List5", K::ListBox, nullptr, nullptr, 2880, 4560, 1695, 1230},
    {nullptr, K::CenteredLabel, "Shipping", nullptr, 5040, 4320, 1335, 255},
    {"List6", K::ListBox, nullptr, nullptr, 4920, 4560, 1575, 1230},
};

// The command list: the verbs the merchant completes in Combo1, in this order.
const char* const kCommandVerbs[] = {
    "sellitem:",  "removeitem:", "tax:",       "admin:",     "itemfont:", "quantfont:",
    "totalfont:", "subtotfont:", "remmarket:", "newmarket:", "shipping:",
};

} // namespace

AdministrationPage::AdministrationPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
    auto* commands = control<QComboBox>(frame, "Combo1");
    for (const char* verb : kCommandVerbs)
        commands->addItem(QString::fromLatin1(verb));
    commands->setCurrentIndex(-1);
    commands->setEditText(QString());
    connect(control<QComboBox>(frame, "Combo6"), &QComboBox::activated, this, &AdministrationPage::showCatalogue);
}

void AdministrationPage::showCatalogue()
{
    const registry::MarketRegistry registry(m_context.services.reader());
    const registry::Catalogue catalogue = registry.catalogue(control<QComboBox>(m_frame, "Combo6")->currentText());
    const auto fill = [this](const char* name, const QStringList& entries) {
        auto* list = control<QListWidget>(m_frame, name);
        list->clear();
        list->addItems(entries);
    };
    fill("List5", catalogue.taxes);
    fill("List6", catalogue.shipping);
    fill("List4", catalogue.items);
    control<QLineEdit>(m_frame, "Text19")->setText(catalogue.fonts.itemFont);
    control<QLineEdit>(m_frame, "Text21")->setText(catalogue.fonts.quantityFont);
    control<QLineEdit>(m_frame, "Text22")->setText(catalogue.fonts.totalFont);
}

void AdministrationPage::showFonts()
{
    const registry::Fonts fonts = registry::MarketRegistry(m_context.services.reader()).fonts();
    control<QLineEdit>(m_frame, "Text19")->setText(fonts.itemFont);
    control<QLineEdit>(m_frame, "Text21")->setText(fonts.quantityFont);
    control<QLineEdit>(m_frame, "Text22")->setText(fonts.totalFont);
}

} // namespace kiv::ui
