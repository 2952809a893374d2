#include "marketwizardpage.h"

#include "controlfactory.h"

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, "Select Market:", nullptr, 240, 360, 0, 0},
    {"Combo5", K::ComboBox, nullptr, nullptr, 1920, 240, 3615, 315},
    {nullptr, K::Label, "Destination Path", nullptr, 240, 840, 0, 0},
    {"Drive4", K::DriveList, nullptr, nullptr, 1920, 720, 3615, 315},
    {"Dir4", K::FolderList, nullptr, nullptr, 1920, 1140, 3615, 2700},
};

} // namespace

MarketWizardPage::MarketWizardPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
}

} // namespace kiv::ui
