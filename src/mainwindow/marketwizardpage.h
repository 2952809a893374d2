#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Complete Market Wizard" (Frame1(7)): writes the whole frame-based storefront of a market.
class MarketWizardPage final : public QObject
{
    Q_OBJECT

public:
    MarketWizardPage(QWidget* frame, WindowContext& context);

private:
    // Click of Command21.
    void makeFrameBasedMarket();

    QWidget* m_frame;
    WindowContext& m_context;
};

} // namespace kiv::ui
