#pragma once

#include "windowcontext.h"

#include <QObject>
#include <QPointer>

namespace kiv::transfer {
struct Report;
}

namespace kiv::ui {

class ExportDialog;
class ImportDialog;

// "Drive Access" (Frame1(5)): a small file browser, and the doors to import and export.
class DriveAccessPage final : public QObject
{
    Q_OBJECT

public:
    DriveAccessPage(QWidget* frame, WindowContext& context);

private:
    void openFile();
    void deleteFile();
    void showImport();
    void showExport();
    void tell(const transfer::Report& report);

    QWidget* m_frame;
    WindowContext& m_context;
    // Each dialog exists once while it is open; closing deletes it.
    QPointer<ImportDialog> m_import;
    QPointer<ExportDialog> m_export;
};

} // namespace kiv::ui
