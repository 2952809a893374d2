#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Administration" (Frame1(1)): admin commands, the easy commands, fonts and the catalogue view.
class AdministrationPage final : public QObject
{
    Q_OBJECT

public:
    AdministrationPage(QWidget* frame, WindowContext& context);

    // The catalogue view: the three lists and the font boxes for the market named in Combo6.
    void showCatalogue();
    // Text19, Text21 and Text22 from the font settings of the market registry; Text23 is left alone.
    void showFonts();

private:
    QWidget* m_frame;
    WindowContext& m_context;
};

} // namespace kiv::ui
