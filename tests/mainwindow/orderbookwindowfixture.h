#pragma once

#include "mainwindow/mainwindow.h"
#include "mainwindow/orderbookmodel.h"
#include "mainwindow/orderbookwindow.h"
#include "orders/orderviewer.h"
#include "storecomponent/storecomponent.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTest>

using namespace kiv;
using namespace Qt::StringLiterals;

// The order book window over a small shop, for the tests of the window and of its actions on orders.
namespace {

// Two markets: Toys with Bob's placed order, Alice's basket being filled and Carol's address without a
// payment; Books with Dora's placed order.
const QByteArray kRegistry = "[markets]\r\n1=Toys\r\n2=Books\r\n"
                             "[Toys]\r\n1=Widget:9.99:A widget::\r\n2=Gadget:5.50:A gadget::\r\n"
                             "tax1=CA:0.05\r\nshipping1=Ground:5.00\r\n"
                             "Toys1=Bob\r\nToys2=Alice\r\nToys3=Carol\r\n"
                             "[Books]\r\n1=Novel:12.00:A novel::\r\nBooks1=Dora\r\n";
const QByteArray kToys = "[Bob]\r\n1=Widget:2:9.99\r\n2=Gadget:1:5.50\r\naddress=1 Main St\r\n"
                         "town=Springfield\r\nemail=bob@example.com\r\npaytype=Visa\r\n"
                         "shipping=5.00\r\ntax=0.05\r\n"
                         "[Alice]\r\n1=Widget:1:9.99\r\n"
                         "[Carol]\r\naddress=3 Oak Rd\r\ntown=Shelbyville\r\n"
                         "email=carol@example.com\r\nshipping=2.00\r\ntax=0\r\n";
const QByteArray kBooks = "[Dora]\r\n1=Novel:3:12.00\r\naddress=4 Elm St\r\ntown=Ogdenville\r\n"
                          "email=dora@example.com\r\npaytype=check\r\nshipping=4\r\ntax=0.1\r\n";

// Long enough for the watch to see a file change on a loaded machine; a pass takes milliseconds.
constexpr int kFollowTimeoutMs = 10'000;

using Column = ui::OrderBookModel::Column;

class OrderBookWindowTest : public WindowFixture
{
protected:
    OrderBookWindowTest() { settings.statusLine = 1; }

    void registerComponents(platform::ObjectFactory& objects) override
    {
        store::registerStoreComponent(objects, *services);
    }

    void openShop()
    {
        winDir.write(u"kivadmin.ini"_s, kRegistry);
        winDir.write(u"Toys"_s, kToys);
        winDir.write(u"Books"_s, kBooks);
        open();
    }

    // Presses "Order Book" on Merchant Viewing and gives the window it opened.
    ui::OrderBookWindow* openBook()
    {
        click("Command27");
        ui::OrderBookWindow* book = window->orderBook();
        EXPECT_NE(book, nullptr);
        if (book) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(book));
        }
        return book;
    }

    template<typename T> T* inBook(const char* name) const
    {
        T* found = window->orderBook()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTableView* list() const { return inBook<QTableView>("OrderList"); }

    QString cell(int row, Column column) const { return list()->model()->index(row, column).data().toString(); }

    // The column's texts, top to bottom, as the list shows them.
    QStringList column(Column column) const
    {
        QStringList texts;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            texts << cell(row, column);
        return texts;
    }

    int rowOf(const QString& basket) const { return int(column(Column::Basket).indexOf(basket)); }

    void clickHeader(Column section)
    {
        QHeaderView* header = list()->horizontalHeader();
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    void selectRow(const QString& basket)
    {
        const int row = rowOf(basket);
        ASSERT_GE(row, 0) << basket.toStdString();
        list()->selectRow(row);
    }

    // What Merchant Viewing shows as the order's total.
    QString viewedTotal(const QString& market, const QString& name) const
    {
        const auto view = orders::OrderViewer(services->reader(), services->objects()).fullView(market, name);
        return view ? view->total : QString();
    }

    static void rewrite(const QString& path, const QByteArray& bytes)
    {
        // As the store component writes: a new file renamed over the old one.
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
};

template<typename T> T* box(ui::OrderBookWindow* book, const char* name)
{
    return book->findChild<T*>(QString::fromLatin1(name));
}

void choose(ui::OrderBookWindow* book, const char* combo, const QString& entry)
{
    auto* chosen = box<QComboBox>(book, combo);
    chosen->setCurrentIndex(chosen->findText(entry));
}

} // namespace
