#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Add Item to sell Wizard" (Frame1(4)): puts one item up for sale in a market, with the page's own
// administrator name and password.
class AddItemSellPage final : public QObject
{
    Q_OBJECT

public:
    AddItemSellPage(QWidget* frame, WindowContext& context);

private:
    void addIt();

    QWidget* m_frame;
    WindowContext& m_context;
};

} // namespace kiv::ui
