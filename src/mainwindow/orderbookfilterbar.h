#pragma once

#include "orderbook/orderfilter.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace kiv::ui {

// The boxes above the order book's list that choose which orders it shows: market, state, a text
// found in the basket name, e-mail or town, a range of days and a range of totals. Every box left at
// "All"/"Any" or empty lets every order through.
class OrderBookFilterBar final : public QWidget
{
    Q_OBJECT

public:
    explicit OrderBookFilterBar(QWidget* parent = nullptr);

    // The filter the boxes say.
    orderbook::OrderFilter filter() const;
    // Lists these markets to choose from; the market chosen stays chosen while it is listed.
    void setMarkets(const QStringList& markets);
    // The boxes in the order Tab visits them.
    QList<QWidget*> focusOrder() const;

Q_SIGNALS:
    // A box changed what the filter says (the text box at every keystroke).
    void changed();

private:
    QComboBox* m_market;
    QComboBox* m_state;
    QLineEdit* m_text;
    QDateEdit* m_since;
    QDateEdit* m_until;
    QLineEdit* m_minTotal;
    QLineEdit* m_maxTotal;
};

} // namespace kiv::ui
