#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Drive Access" (Frame1(5)): a small file browser, and the doors to import and export.
class DriveAccessPage final : public QObject
{
    Q_OBJECT

public:
    DriveAccessPage(QWidget* frame, WindowContext& context);

private:
    QWidget* m_frame;
    WindowContext& m_context;
};

} // namespace kiv::ui
