#pragma once

#include "windowcontext.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QFrame;

namespace kiv::ui {

class AdministrationPage;
class MerchantViewingPage;
class OrderBookWindow;
class StatusLine;
class TabStrip;
class MarketWizardPage;

// Form1: the one main window, with its tab strip and eight pages laid over the strip's client area.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    MainWindow(platform::Services& services, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Empties the six market selectors and fills them from the market registry, in registry order.
    void refreshMarketLists();
    // The page in front of the others.
    QFrame* frontPage() const { return m_front; }
    QFrame* page(int index) const { return m_pages[std::size_t(index)]; }
    // The line at the window's foot; none when the settings switch it off.
    StatusLine* statusLine() const { return m_statusLine; }
    // Opens the order book's window, or raises it when it is open already.
    void openOrderBook();
    // The order book's window while it is open.
    OrderBookWindow* orderBook() const;
    // Brings Merchant Viewing to the front with this order in its full view, and raises the window.
    void showOrder(const QString& market, const QString& name);

    static constexpr int kPageCount = 8;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void bringToFront(QFrame* page);
    void tabSelected(int index);
    void tabClicked(int index);
    void stepTab(int step);

    WindowContext m_context;
    TabStrip* m_tabs;
    std::array<QFrame*, kPageCount> m_pages {};
    QFrame* m_front = nullptr;
    MerchantViewingPage* m_merchantViewing = nullptr;
    AdministrationPage* m_administration = nullptr;
    MarketWizardPage* m_marketWizard = nullptr;
    StatusLine* m_statusLine = nullptr;
    // A window of its own, not a child: a child would be kept above this window.
    QPointer<OrderBookWindow> m_orderBook;
};

} // namespace kiv::ui
