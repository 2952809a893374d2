#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Add Item Page Wizard" (Frame1(2)) and "Remove Item Page Wizard" (Frame1(3)): one stand-alone page
// that adds items to a basket or removes them.
class PageWizardPage final : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        AddItem,
        RemoveItem
    };

    PageWizardPage(QWidget* frame, WindowContext& context, Kind kind);

private:
    // Click of Command2 or Command3 ("Generate").
    void generate();

    QWidget* m_frame;
    WindowContext& m_context;
    Kind m_kind;
};

} // namespace kiv::ui
