#include "pagewizardpage.h"

#include "controlfactory.h"

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kAddItemControls[] = {
    {"Combo2", K::ComboBox, nullptr, nullptr, 1800, 240, 3735, 315},
    {"Drive1", K::DriveList, nullptr, nullptr, 1800, 1680, 1335, 315},
    {"Dir1", K::FolderList, nullptr, nullptr, 1800, 2160, 3735, 4140},
};

const ControlSpec kRemoveItemControls[] = {
    {"Combo3", K::ComboBox, nullptr, nullptr, 1800, 240, 3735, 315},
    {"Drive2", K::DriveList, nullptr, nullptr, 1800, 1680, 1335, 315},
    {"Dir2", K::FolderList, nullptr, nullptr, 1800, 2160, 3735, 4140},
};

} // namespace

PageWizardPage::PageWizardPage(QWidget* frame, WindowContext& context, Kind kind)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
    , m_kind(kind)
{
    if (kind == Kind::AddItem)
        buildControls(frame, kAddItemControls);
    else
        buildControls(frame, kRemoveItemControls);
}

} // namespace kiv::ui
