#include "administrationpage.h"

#include "admincontrols.h"
#include "controlfactory.h"
#include "registry/marketregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "NAME:"), nullptr, 240, 120, 0, 0},
    {"Text8", K::TextBox, nullptr, nullptr, 840, 0, 2295, 285},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "PASSWORD:"), nullptr, 3360, 120, 0, 0},
    {"Text7", K::PasswordBox, nullptr, nullptr, 4440, 0, 2295, 285},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "COMMAND:"), nullptr, 240, 480, 0, 0},
    {"Combo1", K::ComboBox, nullptr, nullptr, 1200, 360, 3495, 315},
    {"Command1", K::Button, QT_TRANSLATE_NOOP("Controls", "Send The Command"), nullptr, 4800, 360, 1935, 255},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "Item Font"), nullptr, 240, 840, 0, 0},
    {"Text19", K::TextBox, nullptr, nullptr, 1320, 720, 3975, 285},
    {"Command13", K::Button, QT_TRANSLATE_NOOP("Controls", "Item Font"), nullptr, 5400, 720, 1335, 255},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "Quantity Font"), nullptr, 240, 1200, 0, 0},
    {"Text21", K::TextBox, nullptr, nullptr, 1320, 1080, 3975, 285},
    {"Command14", K::Button, QT_TRANSLATE_NOOP("Controls", "Quantity Font"), nullptr, 5400, 1080, 1335, 255},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "Total Font"), nullptr, 240, 1560, 0, 0},
    {"Text22", K::TextBox, nullptr, nullptr, 1320, 1440, 3975, 285},
    {"Command19", K::Button, QT_TRANSLATE_NOOP("Controls", "Total Font"), nullptr, 5400, 1440, 1335, 255},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "SubTotal Font"), nullptr, 240, 1920, 0, 0},
    {"Text23", K::TextBox, nullptr, nullptr, 1320, 1800, 3975, 285},
    {"Command26", K::Button, QT_TRANSLATE_NOOP("Controls", "SubTotal Font"), nullptr, 5400, 1800, 1335, 255},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "Market:"), nullptr, 1560, 2400, 0, 0},
    {"Combo6", K::ComboBox, nullptr, nullptr, 2160, 2280, 3135, 315},
    {"Frame2", K::Frame, QT_TRANSLATE_NOOP("Controls", "Easy Commands ( enter your name and pass in the above boxes )"),
     nullptr, 480, 2760, 6015, 1455},
    {"Command10", K::Button, QT_TRANSLATE_NOOP("Controls", "New Market"), nullptr, 360, 360, 1575, 255, "Frame2"},
    {"Command11", K::Button, QT_TRANSLATE_NOOP("Controls", "Delete Market"), nullptr, 2400, 360, 1335, 255, "Frame2"},
    {"Command12", K::Button, QT_TRANSLATE_NOOP("Controls", "Remove An Item"), nullptr, 4080, 360, 1695, 255, "Frame2"},
    {"Command18", K::Button, QT_TRANSLATE_NOOP("Controls", "New Shipping"), nullptr, 360, 720, 1575, 255, "Frame2"},
    {"Command15", K::Button, QT_TRANSLATE_NOOP("Controls", "New Tax"), nullptr, 2400, 720, 1335, 255, "Frame2"},
    {"Command24", K::Button, QT_TRANSLATE_NOOP("Controls", "Remove a tax"), nullptr, 4080, 720, 1695, 255, "Frame2"},
    {"Command17", K::Button, QT_TRANSLATE_NOOP("Controls", "Administrator"), nullptr, 2400, 1080, 1335, 255, "Frame2"},
    {"Command25", K::Button, QT_TRANSLATE_NOOP("Controls", "Shipping Remove"), nullptr, 4080, 1080, 1695, 255,
     "Frame2"},
    {nullptr, K::CenteredLabel, QT_TRANSLATE_NOOP("Controls", "Items"), nullptr, 840, 4320, 1335, 255},
    {"List4", K::ListBox, nullptr, nullptr, 480, 4560, 2055, 1230},
    {nullptr, K::CenteredLabel, QT_TRANSLATE_NOOP("Controls", "Taxes"), nullptr, 3000, 4320, 1335, 255},
    {"List5", K::ListBox, nullptr, nullptr, 2880, 4560, 1695, 1230},
    {nullptr, K::CenteredLabel, QT_TRANSLATE_NOOP("Controls", "Shipping"), nullptr, 5040, 4320, 1335, 255},
    {"List6", K::ListBox, nullptr, nullptr, 4920, 4560, 1575, 1230},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "RESULTS:"), nullptr, 480, 6000, 0, 0},
    {"Text6", K::TextBox, nullptr, nullptr, 1440, 6000, 5055, 285},
};

using A = AdministrationPage::Afterwards;
using C = admin::Command;

const AdministrationPage::EasyCommand kEasyCommands[] = {
    {"Command10", C::NewMarket, A::MarketLists, false},
    {"Command11", C::RemoveMarket, A::MarketListsAndEmptyCatalogue, false},
    {"Command12", C::RemoveItem, A::Catalogue, false},
    {"Command24", C::RemoveTax, A::Catalogue, false},
    {"Command25", C::RemoveShipping, A::Catalogue, true},
    {"Command15", C::Tax, A::Nothing, false},
    {"Command18", C::Shipping, A::Nothing, false},
    {"Command17", C::Admin, A::Nothing, false},
    {"Command13", C::ItemFont, A::Nothing, false},
    {"Command14", C::QuantityFont, A::Nothing, false},
    {"Command19", C::TotalFont, A::Nothing, false},
    {"Command26", C::SubtotalFont, A::Nothing, false},
};

} // namespace

AdministrationPage::AdministrationPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
    auto* commands = control<QComboBox>(frame, "Combo1");
    commands->addItems(admin::commandList());
    commands->setCurrentIndex(-1);
    commands->setEditText(QString());
    connect(control<QComboBox>(frame, "Combo6"), &QComboBox::activated, this, &AdministrationPage::showCatalogue);
    connect(control<QPushButton>(frame, "Command1"), &QPushButton::clicked, this, &AdministrationPage::sendTheCommand);
    for (const EasyCommand& easy : kEasyCommands) {
        connect(control<QPushButton>(frame, easy.button), &QPushButton::clicked, this,
                [this, &easy] { runEasyCommand(easy); });
    }
}

std::span<const AdministrationPage::EasyCommand> AdministrationPage::easyCommands()
{
    return kEasyCommands;
}

void AdministrationPage::showCatalogue()
{
    const registry::MarketRegistry registry(m_context.services.reader());
    if (const auto file = registry.load(); !file)
        m_context.tell(file.error().message);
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

admin::Credentials AdministrationPage::credentials() const
{
    return {control<QLineEdit>(m_frame, "Text8")->text(), control<QLineEdit>(m_frame, "Text7")->text()};
}

void AdministrationPage::sendTheCommand()
{
    const QString command = control<QComboBox>(m_frame, "Combo1")->currentText();
    const auto answer = admin::sendAdminCommand(m_context.services.objects(), credentials(), command);
    showAdminAnswer(m_frame, m_context, control<QLineEdit>(m_frame, "Text6"), answer);
}

void AdministrationPage::runEasyCommand(const EasyCommand& easy)
{
    const QStringList values = readCommandArguments(m_frame, m_context.dialogs, easy.command);
    auto answer = admin::sendAdminCommand(m_context.services.objects(), credentials(), admin::commandForm(easy.command),
                                          values);
    if (!answer && easy.failureIsEmptyAnswer)
        answer = QString();
    if (showAdminAnswer(m_frame, m_context, control<QLineEdit>(m_frame, "Text6"), answer))
        refresh(easy.afterwards);
}

void AdministrationPage::refresh(Afterwards afterwards)
{
    switch (afterwards) {
    case Afterwards::Nothing:
        break;
    case Afterwards::MarketLists:
        m_context.refreshMarketLists();
        break;
    case Afterwards::MarketListsAndEmptyCatalogue:
        m_context.refreshMarketLists();
        for (const char* name : {"List4", "List5", "List6"})
            control<QListWidget>(m_frame, name)->clear();
        break;
    case Afterwards::Catalogue:
        showCatalogue();
        break;
    }
}

} // namespace kiv::ui
