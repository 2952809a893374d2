#include "orderbookfilterbar.h"

#include "orders/ordernumbers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kiv::ui {

namespace {

// The day a date box shows as "Any": before every order this program can have seen.
const QDate kAnyDay(1999, 12, 31);

QDateEdit* dayBox(QWidget* parent)
{
    auto* box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setMinimumDate(kAnyDay);
    box->setSpecialValueText(OrderBookFilterBar::tr("Any"));
    box->setDate(kAnyDay);
    return box;
}

QDate dayOf(const QDateEdit* box)
{
    return box->date() == kAnyDay ? QDate() : box->date();
}

QLineEdit* totalBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    auto* numbers = new QDoubleValidator(0, 1e15, 2, box);
    numbers->setNotation(QDoubleValidator::StandardNotation);
    box->setValidator(numbers);
    box->setPlaceholderText(OrderBookFilterBar::tr("Any"));
    box->setClearButtonEnabled(true);
    return box;
}

std::optional<double> totalOf(const QLineEdit* box)
{
    return box->text().trimmed().isEmpty() ? std::nullopt : orders::readOrderNumber(box->text(), box->locale());
}

// Puts a box and the label that names it (its buddy, so Alt and the underlined letter reach the box)
// into the grid; a screen reader names the box as the label does.
void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box, const char* name,
              int columnSpan = 1)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(box);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString(caption).remove(u'&').remove(u':').trimmed());
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1, 1, columnSpan);
}

} // namespace

OrderBookFilterBar::OrderBookFilterBar(QWidget* parent)
    : QWidget(parent)
    , m_market(new QComboBox(this))
    , m_state(new QComboBox(this))
    , m_text(new QLineEdit(this))
    , m_since(dayBox(this))
    , m_until(dayBox(this))
    , m_minTotal(totalBox(this))
    , m_maxTotal(totalBox(this))
{
    setObjectName(QStringLiteral("OrderFilters"));
    m_market->addItem(tr("All markets"));
    m_state->addItem(tr("All states"));
    for (const QString& word : orderbook::stateNames().split(QStringLiteral(", ")))
        m_state->addItem(word, QVariant::fromValue(int(*orderbook::stateNamed(word))));
    m_text->setPlaceholderText(tr("Basket name, e-mail or town"));
    m_text->setClearButtonEnabled(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    addField(grid, 0, 0, tr("&Market:"), m_market, "OrderMarket");
    addField(grid, 0, 2, tr("S&tate:"), m_state, "OrderState");
    addField(grid, 0, 4, tr("&Search:"), m_text, "OrderSearch", 3);
    addField(grid, 1, 0, tr("&Date from:"), m_since, "OrderSince");
    addField(grid, 1, 2, tr("&until:"), m_until, "OrderUntil");
    addField(grid, 1, 4, tr("Total f&rom:"), m_minTotal, "OrderMinTotal");
    addField(grid, 1, 6, tr("t&o:"), m_maxTotal, "OrderMaxTotal");
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 1);

    connect(m_market, &QComboBox::currentIndexChanged, this, &OrderBookFilterBar::changed);
    connect(m_state, &QComboBox::currentIndexChanged, this, &OrderBookFilterBar::changed);
    connect(m_text, &QLineEdit::textChanged, this, &OrderBookFilterBar::changed);
    connect(m_since, &QDateEdit::dateChanged, this, &OrderBookFilterBar::changed);
    connect(m_until, &QDateEdit::dateChanged, this, &OrderBookFilterBar::changed);
    connect(m_minTotal, &QLineEdit::textChanged, this, &OrderBookFilterBar::changed);
    connect(m_maxTotal, &QLineEdit::textChanged, this, &OrderBookFilterBar::changed);
}

orderbook::OrderFilter OrderBookFilterBar::filter() const
{
    orderbook::OrderFilter filter;
    if (m_market->currentIndex() > 0)
        filter.markets = {m_market->currentText()};
    if (m_state->currentIndex() > 0)
        filter.state = orderbook::OrderState(m_state->currentData().toInt());
    filter.text = m_text->text();
    filter.since = dayOf(m_since);
    filter.until = dayOf(m_until);
    filter.minTotal = totalOf(m_minTotal);
    filter.maxTotal = totalOf(m_maxTotal);
    return filter;
}

void OrderBookFilterBar::setMarkets(const QStringList& markets)
{
    const QString chosen = m_market->currentIndex() > 0 ? m_market->currentText() : QString();
    QStringList listed;
    for (int i = 1; i < m_market->count(); ++i)
        listed.append(m_market->itemText(i));
    if (listed == markets)
        return;
    {
        const QSignalBlocker quiet(m_market);
        while (m_market->count() > 1)
            m_market->removeItem(1);
        m_market->addItems(markets);
        m_market->setCurrentIndex(std::max(0, int(markets.indexOf(chosen)) + 1));
    }
    // A chosen market the registry no longer lists lets every market through again.
    if (m_market->currentIndex() == 0 && !chosen.isEmpty())
        Q_EMIT changed();
}

QList<QWidget*> OrderBookFilterBar::focusOrder() const
{
    return {m_market, m_state, m_text, m_since, m_until, m_minTotal, m_maxTotal};
}

} // namespace kiv::ui
