// The order book's window over 20 markets × 5,000 orders and the real store component: what one
// keystroke in its search box costs, list and view included, and what a click on a column header
// costs.
#include "mainwindow/orderbookwindow.h"
#include "storecomponent/storecomponent.h"
#include "windowbench.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

constexpr int kMarkets = 20;
constexpr int kOrders = 5000;

// A Windows directory of its own with the markets' registry and order files; three orders in four are
// placed, the rest baskets still being filled.
class Shop
{
public:
    Shop()
    {
        qputenv("WinDir", QFile::encodeName(m_folder.path()));
        QByteArray registry = "[markets]\r\n";
        QByteArray lists;
        for (int m = 1; m <= kMarkets; ++m) {
            const QByteArray market = "Market" + QByteArray::number(m);
            registry += QByteArray::number(m) + '=' + market + "\r\n";
            lists += '[' + market + "]\r\n1=Widget:9.99:A widget::\r\ntax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n";
            QByteArray orders;
            for (int n = 1; n <= kOrders; ++n) {
                const QByteArray shopper = "Shopper" + QByteArray::number(n);
                lists += market + QByteArray::number(n) + '=' + shopper + "\r\n";
                orders += '[' + shopper + "]\r\n1=Widget:" + QByteArray::number(1 + n % 5) + ":9.99\r\n";
                if (n % 4 != 0)
                    orders += "address=1 Main St\r\ntown=Town" + QByteArray::number(n % 97) + "\r\nemail="
                        + shopper.toLower() + "@example.com\r\npaytype=Visa\r\nshipping=5.00\r\ntax=0.0725\r\n";
            }
            write(QString::fromLatin1(market), orders);
        }
        write(QStringLiteral("kivadmin.ini"), registry + lists);
    }

private:
    void write(const QString& name, const QByteArray& bytes) const
    {
        QSaveFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            std::abort();
    }

    QTemporaryDir m_folder;
};

Shop& shop()
{
    static Shop made;
    return made;
}

// The window open over the shop, as the merchant sees it.
struct OpenBook
{
    platform::Services services {platform::Settings()};
    NoDialogs dialogs;
    std::unique_ptr<ui::OrderBookWindow> window;

    OpenBook()
    {
        shop();
        store::registerStoreComponent(services.objects(), services);
        window = std::make_unique<ui::OrderBookWindow>(services, dialogs);
        window->show();
        QApplication::processEvents();
    }

    QTableView* list() const { return window->findChild<QTableView*>(QStringLiteral("OrderList")); }
};

// Each text the merchant has typed after one more key, the list and its view brought up to date.
void WindowSearchKeystroke(benchmark::State& state)
{
    OpenBook book;
    auto* search = book.window->findChild<QLineEdit*>(QStringLiteral("OrderSearch"));
    book.list()->selectRow(3);
    const QString typed = QStringLiteral("shopper4711@example");
    qsizetype length = 1;
    for (auto _ : state) {
        search->setText(typed.left(length));
        QApplication::processEvents();
        length = length % typed.size() + 1;
    }
    search->clear();
    state.counters["rows"] = double(kMarkets * kOrders);
}
BENCHMARK(WindowSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// A header click: every row sorted by its total, one way and then the other.
void WindowSortByTotal(benchmark::State& state)
{
    OpenBook book;
    QTableView* list = book.list();
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        list->sortByColumn(5, order);
        QApplication::processEvents();
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    if (list->model()->rowCount() != kMarkets * kOrders)
        state.SkipWithError("wrong count of rows");
}
BENCHMARK(WindowSortByTotal)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
