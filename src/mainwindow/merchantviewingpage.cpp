#include "merchantviewingpage.h"

#include "controlfactory.h"

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, "MARKET:", nullptr, 1560, 240, 0, 0},
    {"Market", K::ComboBox, nullptr, "Select the market", 2640, 120, 2655, 315},
};

} // namespace

MerchantViewingPage::MerchantViewingPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
}

} // namespace kiv::ui
