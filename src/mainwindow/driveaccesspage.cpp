#include "driveaccesspage.h"

#include "controlfactory.h"

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {"Drive3", K::DriveList, nullptr, nullptr, 360, 120, 2535, 315},
    {"Dir3", K::FolderList, nullptr, nullptr, 120, 480, 3135, 5715},
    {"File1", K::FileList, nullptr, nullptr, 3360, 1200, 3495, 4965},
};

} // namespace

DriveAccessPage::DriveAccessPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
{
    buildControls(frame, kControls);
}

} // namespace kiv::ui
