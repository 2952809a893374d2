#include "mainwindow.h"

#include "accessibility.h"
#include "additemsellpage.h"
#include "administrationpage.h"
#include "controlfactory.h"
#include "driveaccesspage.h"
#include "filelist.h"
#include "folderlist.h"
#include "foldermirror.h"
#include "helppage.h"
#include "marketwizardpage.h"
#include "merchantviewingpage.h"
#include "orderbookwindow.h"
#include "pagefocus.h"
#include "pagewizardpage.h"
#include "registry/marketregistry.h"
#include "statusline.h"
#include "tabstrip.h"
#include "twips.h"
#include "windowlook.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

namespace kiv::ui {

namespace {

struct Tab
{
    const char* caption;
    const char* toolTip;
};

const Tab kTabs[MainWindow::kPageCount] = {
    {QT_TRANSLATE_NOOP("Controls", "Merchant Viewing"),
     QT_TRANSLATE_NOOP("Controls", "Used to view and process market baskets")},
    {QT_TRANSLATE_NOOP("Controls", "Administration"),
     QT_TRANSLATE_NOOP("Controls", "Used for adminstration on the server machine")},
    {QT_TRANSLATE_NOOP("Controls", "Add Item Page Wizard"),
     QT_TRANSLATE_NOOP(
         "Controls",
         "Makes the asp page that adds items to a basket, you can use this wizard if you have the data files on the "
         "local computer")},
    {QT_TRANSLATE_NOOP("Controls", "Remove Item Page Wizard"),
     QT_TRANSLATE_NOOP(
         "Controls",
         "Makes the asp page that removes items from a basket, you can use this wizard if you have the data files on "
         "the local computer")},
    {QT_TRANSLATE_NOOP("Controls", "Add Item to sell Wizard"),
     QT_TRANSLATE_NOOP("Controls", "Add an item for sale to the market, only used on the server machine")},
    {QT_TRANSLATE_NOOP("Controls", "Drive Access"),
     QT_TRANSLATE_NOOP("Controls", "Copy server files, open files with notepad, delete files")},
    {QT_TRANSLATE_NOOP("Controls", "Help"), QT_TRANSLATE_NOOP("Controls", "General help")},
    {QT_TRANSLATE_NOOP("Controls", "Complete Market Wizard"), nullptr},
};

// The six market selectors, in the order refresh market lists fills them.
const char* const kMarketSelectors[] = {"Market", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6"};

// Shows a window above the others, restored if it was minimized.
void bringUp(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

constexpr int kWidthTwips = 7095;
constexpr int kHeightTwips = 7080;
constexpr int kStripHeightTwips = 7095;

} // namespace

MainWindow::MainWindow(platform::Services& services, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context {services, dialogs, [this] { refreshMarketLists(); },
                 [this](const QString& sentence) {
                     if (m_statusLine)
                         m_statusLine->say(sentence);
                 }}
{
    installAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(dialogTitle());
    setWindowIcon(productIcon());
    // The pages are laid out in twips for an 8-point font of Arial's metrics; others overrun labels.
    setFont(windowFont());

    m_tabs = new TabStrip(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    for (const Tab& tab : kTabs)
        m_tabs->addTab(tableText(tab.caption), tab.toolTip ? tableText(tab.toolTip) : QString());
    m_tabs->setAccessibleName(tr("Pages"));
    // The twips size holds one row of tabs; every further row moves the client area down and makes
    // the window taller by the same height.
    const QSize size = twipsSize(this, kWidthTwips, kHeightTwips);
    const int rowsHeight = m_tabs->rowsHeightFor(size.width());
    const int extraRows = rowsHeight - m_tabs->rowHeight();
    const int pagesBottom = size.height() + extraRows;
    // The status line lies below the pages and makes the window taller by its own height, so that no
    // control of a page moves.
    const int statusHeight = services.settings().statusLine ? StatusLine::heightFor(this) : 0;
    setFixedSize(size.width(), pagesBottom + statusHeight);
    m_tabs->setGeometry(twipsRect(this, 0, 0, kWidthTwips, kStripHeightTwips).adjusted(0, 0, 0, extraRows));

    // Start-up, in order: every page over the strip's client area, the first page in front.
    const QRect client(0, rowsHeight, width(), pagesBottom - rowsHeight);
    for (int i = 0; i < kPageCount; ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
        frame->setGeometry(client);
        frame->setFrameStyle(i == 7 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        frame->setAccessibleName(tableText(kTabs[i].caption));
        m_pages[std::size_t(i)] = frame;
    }
    m_merchantViewing = new MerchantViewingPage(m_pages[0], m_context);
    connect(m_merchantViewing, &MerchantViewingPage::orderBookAsked, this, &MainWindow::openOrderBook);
    m_administration = new AdministrationPage(m_pages[1], m_context);
    new PageWizardPage(m_pages[2], m_context, sitegen::ItemPageKind::AddItems);
    new PageWizardPage(m_pages[3], m_context, sitegen::ItemPageKind::RemoveItems);
    new AddItemSellPage(m_pages[4], m_context);
    new DriveAccessPage(m_pages[5], m_context);
    new HelpPage(m_pages[6]);
    m_marketWizard = new MarketWizardPage(m_pages[7], m_context);
    for (const char* name : {"Dir1", "Dir2", "Dir3", "Dir4"})
        control<FolderList>(this, name)->setDriveFolders(&m_context.driveFolders);
    new FolderMirror(this);
    if (statusHeight > 0) {
        m_statusLine = new StatusLine(this);
        m_statusLine->setGeometry(0, pagesBottom, width(), statusHeight);
        m_statusLine->raise();
    }

    for (QFrame* frame : m_pages)
        setPageReachable(frame, false);
    bringToFront(m_pages[0]);
    refreshMarketLists();

    connect(m_tabs, &TabStrip::currentChanged, this, &MainWindow::tabSelected);
    connect(m_tabs, &TabStrip::tabBarClicked, this, &MainWindow::tabClicked);
    // The keys of a tabbed window move between pages from anywhere in it, as a click on the tab does.
    const struct
    {
        QKeyCombination key;
        int step;
    } steps[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                 {Qt::CTRL | Qt::Key_PageDown, 1},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
                 {Qt::CTRL | Qt::Key_Backtab, -1},
                 {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& [key, step] : steps) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { stepTab(step); });
        // X11 offers Ctrl+Shift+Tab as both Ctrl+Shift+Backtab and Ctrl+Shift+Tab, which makes the two
        // shortcuts of the same step ambiguous; Qt then raises only activatedAmbiguously.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] { stepTab(step); });
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed = frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

MainWindow::~MainWindow()
{
    delete m_orderBook.data();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The preview serves only while the window is open, and the order book goes with it.
    m_marketWizard->stopPreview();
    if (m_orderBook)
        m_orderBook->close();
    QWidget::closeEvent(event);
}

OrderBookWindow* MainWindow::orderBook() const
{
    return m_orderBook.data();
}

void MainWindow::openOrderBook()
{
    if (!m_orderBook) {
        m_orderBook = new OrderBookWindow(m_context.services, m_context.dialogs);
        m_orderBook->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_orderBook, &OrderBookWindow::orderOpened, this, &MainWindow::showOrder);
    }
    bringUp(m_orderBook);
}

void MainWindow::showOrder(const QString& market, const QString& name)
{
    m_tabs->setCurrentIndex(0);
    m_merchantViewing->showOrder(market, name);
    bringUp(this);
}

void MainWindow::refreshMarketLists()
{
    QComboBox* selectors[std::size(kMarketSelectors)];
    for (std::size_t i = 0; i < std::size(kMarketSelectors); ++i) {
        selectors[i] = control<QComboBox>(this, kMarketSelectors[i]);
        selectors[i]->clear();
        selectors[i]->setEditText(QString());
    }
    const auto registry = registry::MarketRegistry(m_context.services.reader()).load();
    if (!registry)
        m_context.tell(registry.error().message);
    const QStringList markets = registry ? registry::MarketRegistry::marketsIn(**registry) : QStringList();
    for (QComboBox* selector : selectors) {
        const QSignalBlocker quiet(selector);
        selector->addItems(markets);
        selector->setCurrentIndex(-1);
        selector->setEditText(QString());
    }
}

void MainWindow::bringToFront(QFrame* page)
{
    page->raise();
    if (m_front == page)
        return;
    if (m_front) {
        const bool hadFocus = m_front->isAncestorOf(focusWidget());
        setPageReachable(m_front, false);
        if (hadFocus)
            m_tabs->setFocus(Qt::OtherFocusReason);
    }
    setPageReachable(page, true);
    m_front = page;
    // What changed on disk while the page was behind shows when it comes to the front.
    for (FolderList* folders : page->findChildren<FolderList*>())
        folders->refresh();
    for (FileList* files : page->findChildren<FileList*>())
        files->refresh();
}

void MainWindow::tabSelected(int index)
{
    bringToFront(m_pages[std::size_t(index)]);
    // Selecting the first tab also puts the Administration page at the back and re-reads its fonts.
    if (index == 0) {
        m_pages[1]->lower();
        control<QWidget>(m_pages[1], "Frame2")->raise();
        m_administration->showFonts();
    }
}

void MainWindow::stepTab(int step)
{
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + kPageCount) % kPageCount);
}

void MainWindow::tabClicked(int index)
{
    // A click on the tab already selected is a Click of the strip too; other clicks arrive through
    // currentChanged.
    if (index == m_tabs->currentIndex())
        tabSelected(index);
}

} // namespace kiv::ui
