#pragma once

#include "windowcontext.h"

#include <QObject>

namespace kiv::ui {

// "Merchant Viewing" (Frame1(0)): the orders of a market, one shopper at a time.
class MerchantViewingPage final : public QObject
{
    Q_OBJECT

public:
    MerchantViewingPage(QWidget* frame, WindowContext& context);

private:
    QWidget* m_frame;
    WindowContext& m_context;
};

} // namespace kiv::ui
