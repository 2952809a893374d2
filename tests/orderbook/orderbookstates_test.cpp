#include "orderbook/orderbookactions.h"
#include "orderbook/ordercolumns.h"
#include "orderbookshop.h"

using namespace kiv;
using orderbook::OrderState;

namespace {

// Bob's order as the shop places one now, with its placed time, and the order book's file of Toys.
const QByteArray kPlacedBob = "[Bob]\r\n1=Widget:2:9.99\r\n2=Gadget:1:5.50\r\naddress=1 Main St\r\n"
                              "town=Springfield\r\nstate=IL\r\nzip=62701\r\ncountry=USA\r\nemail=bob@example.com\r\n"
                              "paytype=Visa\r\nccnumber=4111 1111 1111 1234\r\nshipping=5.00\r\nshiptype=Ground\r\n"
                              "tax=0.05\r\nplaced=2026-12-01T10:00:00Z\r\n";

class OrderBookStates : public OrderBookShop
{
protected:
    OrderBookStates()
    {
        QByteArray toys = kToys;
        const qsizetype bob = toys.indexOf("[Alice]");
        toys.replace(0, bob, kPlacedBob);
        folder.write(QStringLiteral("Toys"), toys);
    }

    orderbook::OrderBookActions actions() const { return {services->reader(), services->objects()}; }

    orderbook::OrderIdentity bob() const
    {
        return {QStringLiteral("Toys"), QStringLiteral("Bob"),
                QDateTime::fromString(QStringLiteral("2026-12-01T10:00:00Z"), Qt::ISODate)};
    }
};

} // namespace

// Opening the order book asks the store component once per market for the sums of all its orders,
// never once per order.
TEST_F(OrderBookShop, Open_AsksForTheSumsOncePerMarket)
{
    auto rows = book();
    rows.refresh();
    QStringList calls = store.taken();
    calls.sort();
    EXPECT_EQ(calls, (QStringList {"ordersums|Books|Books", "ordersums|Toys|Toys"}));
}

// The state the merchant gave an order takes the place of "placed", and is the order's, not the name's.
TEST_F(OrderBookStates, RecordedStateReplacesPlaced)
{
    const auto changed = actions().changeState(bob(), OrderState::Shipped, QStringLiteral("parcel 7"));
    ASSERT_TRUE(changed && !changed->refused) << changed.value().text.toStdString();
    auto rows = book();
    rows.refresh();
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->state, OrderState::Shipped);
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->identity.placed, bob().placed);
    EXPECT_EQ(rowOf(rows.rows(), u"Dora")->state, OrderState::Placed);
    const auto history = actions().history(bob());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].state, OrderState::Shipped);
    EXPECT_EQ(history[0].note, QStringLiteral("parcel 7"));
    EXPECT_FALSE(history[0].who.isEmpty());
    EXPECT_TRUE(history[0].when.isValid());

    // A later order under the same name is a new order: placed again, no state.
    QByteArray toys = folder.read(QStringLiteral("Toys"));
    toys.replace("placed=2026-12-01T10:00:00Z", "placed=2026-12-20T09:00:00Z");
    folder.write(QStringLiteral("Toys"), toys);
    rows.refresh();
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->state, OrderState::Placed);
}

// An archived order stays in the order book, as archived, with its total, until it is restored.
TEST_F(OrderBookStates, ArchivedOrderIsARowOfItsOwn)
{
    auto rows = book();
    rows.refresh();
    const std::optional<double> total = rowOf(rows.rows(), u"Bob")->total;
    const auto archived = actions().archive(bob());
    ASSERT_TRUE(archived && !archived->refused) << archived.value().text.toStdString();
    rows.refresh();
    const auto* row = rowOf(rows.rows(), u"Bob");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->state, OrderState::Archived);
    EXPECT_EQ(row->total, total);
    EXPECT_EQ(row->identity.placed, bob().placed);
    const auto found = actions().find(QStringLiteral("Toys"), QStringLiteral("Bob"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->archived);
    ASSERT_TRUE(actions().restore(QStringLiteral("Toys"), QStringLiteral("Bob")).value().text.contains("restored"));
    rows.refresh();
    EXPECT_EQ(rowOf(rows.rows(), u"Bob")->state, OrderState::Placed);
    EXPECT_EQ(std::ranges::count(baskets(rows.rows()), QStringLiteral("Bob")), 1);
}

// A basket name archived twice: each archived row finds its own order (by its placed time), the latest
// when no time is given.
TEST_F(OrderBookStates, NameArchivedTwice_EachRowFindsItsOwnOrder)
{
    folder.write(
        QStringLiteral("Toys.archive"),
        "[Bob@2026-12-01T10:00:00Z]\r\n1=Widget:2:9.99\r\naddress=1 Main St\r\nplaced=2026-12-01T10:00:00Z\r\n"
        "[Bob@2026-12-20T09:00:00Z]\r\n1=Gadget:1:5.50\r\naddress=2 Side St\r\nplaced=2026-12-20T09:00:00Z\r\n");
    const QDateTime later = QDateTime::fromString(QStringLiteral("2026-12-20T09:00:00Z"), Qt::ISODate);
    const auto first = actions().find(QStringLiteral("Toys"), QStringLiteral("Bob"), true, bob().placed);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identity.placed, bob().placed);
    EXPECT_EQ(first->section->value(u"address"), QStringLiteral("1 Main St"));
    const auto second = actions().find(QStringLiteral("Toys"), QStringLiteral("Bob"), true, later);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->section->value(u"address"), QStringLiteral("2 Side St"));
    const auto latest = actions().find(QStringLiteral("Toys"), QStringLiteral("Bob"), true);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->identity.placed, later);
    EXPECT_FALSE(actions().find(QStringLiteral("Toys"), QStringLiteral("Bob"), true, later.addDays(1)));
}

// The invoice holds the whole order, sums as the order view gives them, the card's last four digits and
// the merchant from the settings; several orders get numbers in turn, each once.
TEST_F(OrderBookStates, InvoicesOfSeveralOrders)
{
    const orderbook::OrderIdentity orders[] = {bob(), {QStringLiteral("Toys"), QStringLiteral("Bob"), {}}};
    const auto invoices = actions().invoices(orders, QStringLiteral("Kiv Toys"), QStringLiteral("1 Shop St; Town"));
    ASSERT_TRUE(invoices) << invoices.error().message.toStdString();
    ASSERT_EQ(invoices->size(), 2);
    const orderbook::Invoice& invoice = invoices->front();
    EXPECT_EQ(invoice.number, 1);
    EXPECT_EQ(invoices->back().number, 1); // the same order: its number again
    ASSERT_EQ(invoice.lines.size(), 2);
    EXPECT_EQ(invoice.lines[0].item, QStringLiteral("Widget"));
    EXPECT_EQ(invoice.lines[0].quantity, 2);
    EXPECT_EQ(invoice.lines[0].unitPrice, QStringLiteral("9.99"));
    EXPECT_EQ(invoice.lines[0].lineTotal, QStringLiteral("19.98"));
    EXPECT_EQ(invoice.subtotal, QStringLiteral("25.48"));
    EXPECT_EQ(invoice.tax, QStringLiteral("1.27"));
    EXPECT_EQ(invoice.shipping, QStringLiteral("5.00"));
    EXPECT_EQ(invoice.shipType, QStringLiteral("Ground"));
    EXPECT_EQ(invoice.total, QStringLiteral("31.75"));
    EXPECT_EQ(invoice.card, QStringLiteral("1234"));
    EXPECT_EQ(invoice.merchantName, QStringLiteral("Kiv Toys"));
    EXPECT_EQ(invoice.merchantAddress, (QStringList {"1 Shop St", "Town"}));
    EXPECT_TRUE(invoice.shopperAddress.contains(QStringLiteral("Springfield IL 62701")));
    // The order book's total is the invoice's.
    auto rows = book();
    rows.refresh();
    EXPECT_EQ(orderbook::cellText(*rowOf(rows.rows(), u"Bob"), orderbook::OrderColumn::Total), invoice.total);

    const orderbook::OrderIdentity dora {QStringLiteral("Books"), QStringLiteral("Dora"), {}};
    EXPECT_EQ(actions().invoices({&dora, 1}, {}, {}).value().front().number, 1); // numbers are per market
}

TEST(OrderBookInvoice, CardShowsOnlyItsLastFourDigits)
{
    EXPECT_EQ(orderbook::lastFourDigits(QStringLiteral("4111-1111-1111-9876")), QStringLiteral("9876"));
    EXPECT_EQ(orderbook::lastFourDigits(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(orderbook::lastFourDigits(QString()), QString());
}
