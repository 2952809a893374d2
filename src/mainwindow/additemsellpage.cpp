#include "additemsellpage.h"

#include "controlfactory.h"

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, "Market:", nullptr, 240, 2520, 0, 0},
    {"Combo4", K::ComboBox, nullptr, nullptr, 1320, 2520, 2895, 315},
};

} // namespace

AddItemSellPage::AddItemSellPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
}

} // namespace kiv::ui
