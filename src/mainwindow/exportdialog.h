#pragma once

#include "windowcontext.h"

#include <QWidget>

namespace kiv::ui {

// Form3, the export dialog: after the administrator check against the target's own market registry,
// saves the target's data files as ".bak" files and copies the local ones over them. Its market box
// is filled from the local market registry when the dialog is made (its Load).
class ExportDialog final : public QWidget
{
    Q_OBJECT

public:
    ExportDialog(QWidget* owner, WindowContext& context);

private:
    void load();
    void exportFiles();

    WindowContext& m_context;
};

} // namespace kiv::ui
