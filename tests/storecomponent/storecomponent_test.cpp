#include "casetable.h"
#include "registry/passwordscrambler.h"
#include "registry/storeprotocol.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace kiv;

namespace {

class Store : public StoreFixture
{
protected:
    void SetUp() override { makeShop(); }

    // Bob's basket: 3 Widget and 3 Gadget, paid by card, sent by Ground, taxed as CA; not yet placed.
    void fillBasket()
    {
        auto store = client();
        ASSERT_TRUE(store.newbasket("Bob", "Toys"));
        ASSERT_TRUE(store.addto("Bob", "Widget", "2", "Toys"));
        ASSERT_TRUE(store.addto("Bob", "Gadget", "3", "Toys"));
        ASSERT_TRUE(store.addto("Bob", "Widget", "1", "Toys"));
        ASSERT_TRUE(
            store.billing("Bob", "creditcard", "4111111111111111", "37.47", "12/29", "", "Ground", "CA", "Toys"));
    }

    // Bob's order: his basket placed with his address.
    void placeOrder()
    {
        fillBasket();
        auto store = client();
        ASSERT_TRUE(store.ordering("Bob", "1 Main St", "Springfield", "CA", "90210", "USA", "555-1234",
                                   "bob@example.com", "Toys"));
    }
};

} // namespace

TEST_F(Store, ReadAfterItsOwnWrite_ParsesNothing)
{
    auto store = client();
    ASSERT_TRUE(store.newbasket("Bob", "Toys"));
    ASSERT_TRUE(store.addto("Bob", "Widget", "2", "Toys"));
    const auto before = services->reader().statistics();
    EXPECT_EQ(store.total("Bob", "Toys").value(), "19.98");
    EXPECT_EQ(store.listbask("Bob", 2, "Toys").value(), "none");
    const auto after = services->reader().statistics();
    EXPECT_EQ(after.parses, before.parses);
    EXPECT_GT(after.hits, before.hits);
}

TEST_F(Store, PlacedOrder_ReadsBackThroughSumsAndLines)
{
    placeOrder();
    auto store = client();
    EXPECT_DOUBLE_EQ(store.TOTALER("Bob", "Toys").value(), 37.47);
    EXPECT_DOUBLE_EQ(store.listtax("Bob", "Toys").value(), 40.19);
    EXPECT_EQ(store.total("Bob", "Toys").value(), "37.47");
    const QStringList expected[]
        = {{"Widget", "3", "9.99", "29.97"}, {"Gadget", "3", "2.50", "7.50"}, {"", "", "", ""}};
    for (int n = 1; n <= 3; ++n) {
        int line = n;
        EXPECT_EQ(
            (QStringList {store.ListItem("Bob", line, "Toys").value(), store.listquan("Bob", line, "Toys").value(),
                          store.listpric("Bob", line, "Toys").value(), store.listtot("Bob", line, "Toys").value()}),
            expected[n - 1]);
        EXPECT_EQ(line, n);
    }
}

TEST_F(Store, LinesPricedWithAFractionOfACent_TotalIsTheSumOfTheLineTotalsShown)
{
    // Unrounded, the lines add to 1.025, which rounds to 1.02 while the lines shown add to 1.03.
    for (const char* item : {"sellitem:A:0.005:a:::Toys", "sellitem:B:0.015:b:::Toys", "sellitem:C:1.005:c:::Toys"})
        ASSERT_TRUE(admin(QString::fromLatin1(item)).contains(u"for sale")) << item;
    auto store = client();
    for (const char* item : {"A", "B", "C"})
        ASSERT_TRUE(store.addto("Ann", QString::fromLatin1(item), "1", "Toys"));
    QStringList lineTotals;
    for (int n = 1; n <= 3; ++n)
        lineTotals << store.listtot("Ann", n, "Toys").value();
    EXPECT_EQ(lineTotals, (QStringList {"0.01", "0.02", "1.00"}));
    EXPECT_EQ(store.total("Ann", "Toys").value(), "1.03");
    EXPECT_DOUBLE_EQ(store.TOTALER("Ann", "Toys").value(), 1.03);
}

TEST_F(Store, PlacedOrder_OrderFileHoldsEveryKeyOfTheOrder)
{
    placeOrder();
    // Every change writes its time as well, and ordering the time the order was placed; the rest is the order.
    QByteArray orders = orderBytes();
    for (const char* key : {"changed", "placed"}) {
        const QRegularExpression time(QString::fromLatin1(key)
                                      + QStringLiteral("=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\r\n"));
        EXPECT_EQ(QString::fromLatin1(orders).count(time), 1) << key << orders.toStdString();
        orders = QString::fromLatin1(orders).remove(time).toLatin1();
    }
    EXPECT_EQ(orders,
              "[Bob]\r\n1=Widget:3:9.99\r\n2=Gadget:3:2.50\r\npaytype=creditcard\r\n"
              "ccnumber=4111111111111111\r\nexpires=12/29\r\npayment=37.47\r\nshiptype=Ground\r\n"
              "shipping=5.00\r\ntax=0.0725\r\naddress=1 Main St\r\ntown=Springfield\r\nstate=CA\r\n"
              "zip=90210\r\ncountry=USA\r\nemail=bob@example.com\r\nphone=555-1234\r\n");
    EXPECT_EQ(registryValue("Toys", "Toys1"), "Bob");
    EXPECT_EQ(registryValue("Toys", "Toys2"), "");
}

TEST_F(Store, MarketInOtherCase_SameOrderFile)
{
    ASSERT_TRUE(client().addto("Bob", "Widget", "1", "toys"));
    EXPECT_EQ(orderValue("Bob", "1"), "Widget:1:9.99");
    EXPECT_FALSE(QFile::exists(folder.file("toys")));
    EXPECT_EQ(client().total("Bob", "TOYS").value(), "9.99");
}

TEST_F(Store, ShopperTexts_StoredAsTyped)
{
    auto store = client();
    const QString address = "  12 \"Old\" Mill; Rd = 3  ";
    const QString email = "'bob'@example.com";
    ASSERT_TRUE(store.billing("Bob", "check", "", "", "", "", "", "", "Toys"));
    ASSERT_TRUE(store.ordering("Bob", address, "x", "y", "z", "w", "1", email, "Toys"));
    EXPECT_EQ(orderValue("Bob", "address"), address);
    EXPECT_EQ(orderValue("Bob", "email"), email);
}

TEST_F(Store, ItemsAndRows_CarryTheFieldsThePagesRead)
{
    auto store = client();
    qint16 n = 1;
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "Widget");
    n = 2;
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "Gadget");
    EXPECT_EQ(n, 2);
    n = 3;
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "NONE");
    EXPECT_EQ(store.listsale(1, "Toys").value(),
              "<tr><td>Widget</td><td><input type=\"text\" size=\"3\" name=\"Widget\" value=\"1\"></td><td>9.99</td>"
              "<td></td><td>A fine widget</td><td><input type=\"checkbox\" name=\"buyWidget\" value=\"ON\"></td></tr>");
    EXPECT_TRUE(store.listsale(2, "Toys").value().contains("<img src=\"http://x/g.png\""));
    EXPECT_EQ(store.listsale(3, "Toys").value(), "NONE");
    EXPECT_EQ(store.listsale(0, "Toys").value(), "NONE");
    EXPECT_EQ(store.listsale(1, "Nowhere").value(), "NONE");

    EXPECT_EQ(store.listbask("Bob", 1, "Toys").value(), "none");
    ASSERT_TRUE(store.addto("Bob", "Widget", "2", "Toys"));
    EXPECT_EQ(store.listbask("Bob", 1, "Toys").value(),
              "<tr><td>Widget</td><td>2</td><td>9.99</td><td>19.98</td>"
              "<td><input type=\"checkbox\" name=\"remWidget\" value=\"ON\"></td></tr>");
    EXPECT_EQ(store.listbask("Bob", 2, "Toys").value(), "none");

    // The first row is chosen, so the form always posts a rate.
    EXPECT_EQ(store.statetaxes("Toys").value(),
              "<tr><td><input type=\"radio\" name=\"tax\" value=\"CA\" checked>CA</td><td>0.0725</td></tr>"
              "<tr><td><input type=\"radio\" name=\"tax\" value=\"NY\">NY</td><td>0.04</td></tr>");
    EXPECT_EQ(store.shipping("Toys").value(),
              "<tr><td><input type=\"radio\" name=\"shipping\" value=\"Ground\" checked>Ground</td><td>5.00</td></tr>"
              "<tr><td><input type=\"radio\" name=\"shipping\" value=\"Air\">Air</td><td>12.50</td></tr>");
}

TEST_F(Store, StoredTexts_EscapedInRows)
{
    admin("sellitem:Robot:1:<b>\"Tom\" & 'Jerry'</b>:http://x/r.png?a=1&b=\"2\":Toys");
    admin("tax:<i>:0.1:Toys:");
    auto store = client();
    const QString row = store.listsale(3, "Toys").value();
    EXPECT_TRUE(row.contains("&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;")) << row.toStdString();
    EXPECT_TRUE(row.contains("src=\"http://x/r.png?a=1&amp;b=&quot;2&quot;\"")) << row.toStdString();
    EXPECT_FALSE(row.contains("<b>"));
    EXPECT_TRUE(store.statetaxes("Toys").value().contains("value=\"&lt;i&gt;\">&lt;i&gt;</td>"));
}

TEST_F(Store, AddTo_AddsToTheItemsLineOrAppends)
{
    auto store = client();
    ASSERT_TRUE(store.addto("Bob", "Widget", "2", "Toys"));
    ASSERT_TRUE(store.addto("Bob", "Gadget", " 1 ", "Toys"));
    EXPECT_EQ(store.addto("Bob", "widget", "5", "Toys").value().text, "The basket of Bob in Toys holds 7 Widget.");
    EXPECT_EQ(orderValue("Bob", "1"), "Widget:7:9.99");
    EXPECT_EQ(orderValue("Bob", "2"), "Gadget:1:2.50");
    EXPECT_EQ(orderValue("Bob", "3"), "");
}

namespace {

class BadQuantity : public Store, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

TEST_P(BadQuantity, AddsNothingAndSaysSo)
{
    ASSERT_TRUE(client().addto("Bob", "Widget", "1", "Toys"));
    const QByteArray before = orderBytes();
    const QString said = client().addto("Bob", "Widget", QString::fromUtf8(GetParam()), "Toys").value().text;
    EXPECT_TRUE(said.contains("not a positive whole number")) << said.toStdString();
    EXPECT_EQ(orderBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Store, BadQuantity,
                         ::testing::Values("0", "-1", "two", "", "  ", "1.5", "+2", "1e3", "99999999999", "0x10"));

TEST_F(Store, QuantityBeyondTheLimitOfALine_AddsNothing)
{
    ASSERT_TRUE(client().addto("Bob", "Widget", "999999999", "Toys"));
    const QByteArray before = orderBytes();
    EXPECT_TRUE(client().addto("Bob", "Widget", "999999999", "Toys").value().text.contains("at most"));
    EXPECT_EQ(orderBytes(), before);
}

TEST_F(Store, NewLineBeyondTheLimitOfALine_AddsNothing)
{
    EXPECT_EQ(client().addto("Bob", "Widget", "1000000001", "Toys").value().text,
              "A basket line holds at most 1000000000 of an item; nothing was added.");
    EXPECT_TRUE(orderBytes().isEmpty());
}

TEST_F(Store, AddTo_ItemNotForSale_AddsNothing)
{
    EXPECT_EQ(client().addto("Bob", "Robot", "1", "Toys").value().text,
              "Toys sells no item “Robot”; nothing was added.");
    EXPECT_TRUE(orderBytes().isEmpty());
}

TEST_F(Store, Remove_RenumbersWhatRemains)
{
    auto store = client();
    ASSERT_TRUE(store.addto("Bob", "Widget", "2", "Toys"));
    ASSERT_TRUE(store.addto("Bob", "Gadget", "1", "Toys"));
    EXPECT_EQ(store.remove("Bob", "Widget", "Toys").value().text, "Widget was taken out of the basket of Bob in Toys.");
    EXPECT_EQ(orderValue("Bob", "1"), "Gadget:1:2.50");
    EXPECT_EQ(orderValue("Bob", "2"), "");
    const QByteArray before = orderBytes();
    EXPECT_EQ(store.remove("Bob", "Widget", "Toys").value().text, "The basket of Bob in Toys holds no Widget.");
    EXPECT_EQ(orderBytes(), before);
}

TEST_F(Store, RemBask_RemovesTheBasketAndRenumbersTheNames)
{
    auto store = client();
    for (const QString& name : QStringList {"Bob", "Ann", "Cy"})
        ASSERT_TRUE(store.addto(name, "Widget", "1", "Toys"));
    EXPECT_EQ(store.rembask("Ann", "Toys").value().text, "The basket of Ann in Toys was removed.");
    EXPECT_EQ(registryValue("Toys", "Toys1"), "Bob");
    EXPECT_EQ(registryValue("Toys", "Toys2"), "Cy");
    EXPECT_FALSE(registryBytes().contains("Toys3"));
    EXPECT_FALSE(orderBytes().contains("[Ann]"));
    EXPECT_EQ(store.listbask("Ann", 1, "Toys").value(), "none");
    EXPECT_EQ(store.total("Ann", "Toys").value(), "0.00");
}

TEST_F(Store, NewBasket_ListsTheNameOnce)
{
    auto store = client();
    ASSERT_TRUE(store.newbasket("Bob", "Toys"));
    const QByteArray once = registryBytes();
    EXPECT_EQ(store.newbasket("bob", "Toys").value().text, "bob has a basket in Toys.");
    EXPECT_EQ(registryBytes(), once);
    EXPECT_EQ(registryValue("Toys", "Toys1"), "Bob");
}

TEST_F(Store, OrderAfterTheBasketWasEmptied_StillListedForTheMerchant)
{
    auto store = client();
    ASSERT_TRUE(store.newbasket("Bob", "Toys"));
    ASSERT_TRUE(store.addto("Bob", "Widget", "1", "Toys"));
    ASSERT_TRUE(store.rembask("Bob", "Toys"));
    ASSERT_TRUE(store.addto("Bob", "Gadget", "1", "Toys"));
    ASSERT_TRUE(store.ordering("Bob", "a", "b", "c", "d", "e", "f", "g", "Toys"));
    EXPECT_EQ(registryValue("Toys", "Toys1"), "Bob");
}

TEST_F(Store, Billing_WithoutChoices_RecordsTheFirstRatesAndSaysSo)
{
    EXPECT_EQ(client().billing("Bob", "check", "", "10", "", "", "", "", "Toys").value().text,
              "The payment of Bob in Toys was recorded, with the shipping rate Ground and the tax CA, since none "
              "was chosen.");
    EXPECT_EQ(orderValue("Bob", "shiptype"), "Ground");
    EXPECT_EQ(orderValue("Bob", "shipping"), "5.00");
    EXPECT_EQ(orderValue("Bob", "tax"), "0.0725");
    // A choice made is kept; only the one left out is the first rate.
    EXPECT_EQ(client().billing("Ann", "check", "", "10", "", "", "Air", "", "Toys").value().text,
              "The payment of Ann in Toys was recorded, with the tax CA, since none was chosen.");
    EXPECT_EQ(orderValue("Ann", "shipping"), "12.50");
}

TEST_F(Store, Billing_WithoutChoicesInAMarketWithoutRates_RecordsNoShippingAndNoTax)
{
    ASSERT_TRUE(admin("newmarket:Books:").startsWith("The market Books"));
    EXPECT_EQ(client().billing("Bob", "check", "", "10", "", "", "", "", "Books").value().text,
              "The payment of Bob in Books was recorded.");
    EXPECT_EQ(orderValue("Bob", "shiptype", "Books"), "");
    EXPECT_EQ(orderValue("Bob", "shipping", "Books"), "0");
    EXPECT_EQ(orderValue("Bob", "tax", "Books"), "0");
}

TEST_F(Store, Billing_UnknownChoice_RecordsNothing)
{
    EXPECT_EQ(client().billing("Bob", "check", "", "10", "", "", "Rocket", "", "Toys").value().text,
              "Toys has no shipping rate “Rocket”; the payment was not recorded.");
    EXPECT_EQ(client().billing("Bob", "check", "", "10", "", "", "", "XX", "Toys").value().text,
              "Toys has no tax “XX”; the payment was not recorded.");
    EXPECT_TRUE(orderBytes().isEmpty());
}

TEST_F(Store, OperationNames_MatchedWithoutCase)
{
    EXPECT_EQ(answer("ITEMSALE", {1, "Toys"}), "Widget");
    EXPECT_EQ(answer("totaler", {"Bob", "Toys"}), "0");
    EXPECT_EQ(answer("listItem", {"Bob", 1, "Toys"}), "");
}

TEST_F(Store, WrongArguments_AreErrorValues)
{
    EXPECT_FALSE(call("addto", {"Bob", "Widget"}));
    EXPECT_FALSE(call("itemsale", {1, "Toys", "extra"}));
    EXPECT_FALSE(call("listsale", {"first", "Toys"}));
    EXPECT_FALSE(call("listbask", {"Bob", 1.5, "Toys"}));
    EXPECT_FALSE(call("newbasket", {QStringList {"Bob"}, "Toys"}));
    const auto unknown = call("explode", {});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, "The store component has no operation “explode”.");
    const auto path = call("listbask", {"Bob", 1, "../Toys"});
    ASSERT_FALSE(path);
    EXPECT_TRUE(path.error().message.contains("“/”"));
}

TEST_F(Store, ItemSaleOnOneInstance_SeesAChangedFile)
{
    auto store = client();
    qint16 n = 1;
    ASSERT_EQ(store.itemsale(n, "Toys").value(), "Widget");
    ASSERT_TRUE(admin("removeitem:Widget:Toys:").startsWith("Widget is no longer"));
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "Gadget");
    n = 2;
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "NONE");
}

TEST_F(Store, ItemsOfOneRegistryVersion_ParsedOnceForEveryInstance)
{
    // Two requests' instances answer from one parse of the registry: the very same row, not two copies.
    const QString first = client().listsale(2, "Toys").value();
    const QString second = client().listsale(2, "Toys").value();
    ASSERT_TRUE(first.contains("Gadget"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.constData(), second.constData());
    qint16 n = 2;
    EXPECT_EQ(client().itemsale(n, "Toys").value(), "Gadget");
}

TEST_F(Store, ChangedRegistry_SeenByTheNextInstanceAndTheNextListing)
{
    auto store = client();
    ASSERT_EQ(store.listsale(3, "Toys").value(), "NONE");
    admin("sellitem:Robot:1.00:A robot::Toys");
    EXPECT_TRUE(client().listsale(3, "Toys").value().contains("name=\"buyRobot\"")); // the next request
    EXPECT_TRUE(store.listsale(1, "Toys").value().contains("Widget")); // a listing begun anew reads again
    EXPECT_TRUE(store.listsale(3, "Toys").value().contains("Robot"));
}

TEST_F(Store, ListingOnOneInstance_ReadsOneVersionUntilItBeginsAgain)
{
    auto store = client();
    qint16 n = 1;
    ASSERT_EQ(store.itemsale(n, "Toys").value(), "Widget");
    ASSERT_TRUE(admin("removeitem:Widget:Toys:").startsWith("Widget is no longer"));
    n = 2; // the listing goes on: item 2 of the version it began with
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "Gadget");
    n = 1; // a new listing: the registry as it is now
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "Gadget");
    n = 2;
    EXPECT_EQ(store.itemsale(n, "Toys").value(), "NONE");
}

TEST_F(Store, OrderOnOneInstance_SeesAChangedFile)
{
    // A placed order no longer changes, so the basket is read before it is placed.
    fillBasket();
    auto store = client();
    int line = 1;
    ASSERT_EQ(store.listquan("Bob", line, "Toys").value(), "3");
    ASSERT_DOUBLE_EQ(store.TOTALER("Bob", "Toys").value(), 37.47);
    ASSERT_TRUE(client().addto("Bob", "Widget", "2", "Toys"));
    EXPECT_EQ(store.listquan("Bob", line, "Toys").value(), "5");
    EXPECT_EQ(store.listtot("Bob", line, "Toys").value(), "49.95");
    EXPECT_DOUBLE_EQ(store.TOTALER("Bob", "Toys").value(), 57.45);
    EXPECT_DOUBLE_EQ(store.listtax("Bob", "Toys").value(), 61.62);
    EXPECT_EQ(store.ListItem("Ann", line, "Toys").value(), "");
}

TEST_F(Store, ItemAfterAGap_NeverSeen)
{
    folder.write("kivadmin.ini", "[markets]\r\n1=M\r\n[M]\r\n1=A:1:a::\r\n2=B:1:b::\r\n4=D:1:d::\r\n");
    auto store = client();
    for (qint16 n : {3, 4, 2}) {
        qint16 asked = n;
        EXPECT_EQ(store.itemsale(asked, "M").value(), n == 2 ? QStringLiteral("B") : QStringLiteral("NONE"));
    }
    EXPECT_EQ(store.listsale(4, "M").value(), "NONE");
}

TEST_F(Store, AdministratorPassword_StoredScrambledAndNeverAnswered)
{
    EXPECT_EQ(registryValue("name", "admin"), kAdminName);
    EXPECT_EQ(registryValue("name", "adminp"),
              registry::scramblePassword(kAdminPassword, 0x1F, services->codePage()).value());
    // "?" scrambles to a blank, "=" to a double quote: both must read back as they were written.
    const QString said = admin("admin:chief:?=pw?:");
    EXPECT_EQ(said, "The administrator is now chief, with the new password.");
    EXPECT_FALSE(admin("newmarket:Books:", "chief", "?=pw?").contains("not right"));
    EXPECT_EQ(registryValue("markets", "2"), "Books");
}

TEST_F(Store, NoAdministratorYet_AcceptsOnlyTheEmptyNameAndPassword)
{
    folder.write("kivadmin.ini", "[markets]\r\n1=Toys\r\n");
    EXPECT_EQ(admin("newmarket:Books:", "someone", "x"),
              "The administrator name or password is not right; nothing was changed.");
    EXPECT_EQ(admin("newmarket:Books:", "", ""), "The market Books was made.");
}

namespace {

struct WrongAdmin : casetable::Row
{
    QString admin;
    QString password;
};

class WrongAdministrator : public Store, public ::testing::WithParamInterface<WrongAdmin>
{
};

} // namespace

TEST_P(WrongAdministrator, ChangesNothing)
{
    const QByteArray before = registryBytes();
    for (const QString& command :
         QStringList {"newmarket:Books:", "admin:evil:evil:", "remmarket:Toys:", "removeitem:Widget:Toys:"})
        EXPECT_EQ(admin(command, GetParam().admin, GetParam().password),
                  "The administrator name or password is not right; nothing was changed.");
    EXPECT_EQ(registryBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, WrongAdministrator,
    ::testing::Values(
        WrongAdmin {"WrongName", "chief", StoreFixture::kAdminPassword},
        WrongAdmin {"WrongPassword", StoreFixture::kAdminName, "s3cret pasS"},
        WrongAdmin {"PasswordPrefix", StoreFixture::kAdminName, "s3cret"},
        WrongAdmin {"PasswordLonger", StoreFixture::kAdminName, StoreFixture::kAdminPassword + u"x"},
        WrongAdmin {"NameInOtherCase", "BOSS", StoreFixture::kAdminPassword}, WrongAdmin {"Empty", "", ""},
        WrongAdmin {"ScrambledPasswordItself", StoreFixture::kAdminName,
                    registry::scramblePassword(StoreFixture::kAdminPassword, 0x1F, platform::CodePage()).value()}),
    casetable::byName);

namespace {

struct VerbCase : casetable::Row
{
    QString command;
    QString section;
    QString key;
    QString value;
};

class Vocabulary : public Store, public ::testing::WithParamInterface<VerbCase>
{
};

} // namespace

TEST_P(Vocabulary, VerbChangesTheRegistry)
{
    const QString said = admin(GetParam().command);
    EXPECT_EQ(registryValue(GetParam().section, GetParam().key), GetParam().value) << said.toStdString();
    EXPECT_FALSE(said.contains(kAdminPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Store, Vocabulary,
    ::testing::Values(
        VerbCase {"SellItemPictureAddressWithColons", "sellitem:Robot:19.99:Walks:http://shop.example:8080/r.png:Toys",
                  "Toys", "3", "Robot:19.99:Walks:http://shop.example:8080/r.png"},
        VerbCase {"SellItemWithoutPicture", "sellitem:Robot:19.99:Walks:::Toys", "Toys", "3", "Robot:19.99:Walks::"},
        VerbCase {"SellItemEmptyPicture", "sellitem:Robot:19.99:Walks::Toys", "Toys", "3", "Robot:19.99:Walks::"},
        VerbCase {"SellItemAgainReplacesInPlace", "sellitem:widget:8.00:Cheaper:::Toys", "Toys", "1",
                  "widget:8.00:Cheaper::"},
        // words with a keyword's meaning somewhere that still name a variable, here and on Windows
        VerbCase {"SellItemStep", "sellitem:Step:1.00:a step:::Toys", "Toys", "3", "Step:1.00:a step::"},
        VerbCase {"SellItemError", "sellitem:Error:1.00:e:::Toys", "Toys", "3", "Error:1.00:e::"},
        VerbCase {"SellItemExplicit", "sellitem:explicit:1.00:e:::Toys", "Toys", "3", "explicit:1.00:e::"},
        VerbCase {"SellItemDefault", "sellitem:Default:1.00:d:::Toys", "Toys", "3", "Default:1.00:d::"},
        VerbCase {"RemoveItemRenumbers", "removeitem:Widget:Toys:", "Toys", "1", "Gadget:2.50:Small:http://x/g.png"},
        VerbCase {"RemoveItemLeavesNoGap", "removeitem:Widget:Toys:", "Toys", "2", ""},
        VerbCase {"Tax", "tax:TX:0.0625:Toys:", "Toys", "tax3", "TX:0.0625"},
        VerbCase {"TaxAgainReplacesRate", "tax:CA:0.08:Toys:", "Toys", "tax1", "CA:0.08"},
        VerbCase {"RemTaxRenumbers", "remtax:CA:Toys:", "Toys", "tax1", "NY:0.04"},
        VerbCase {"Shipping", "shipping:Sea:1:Toys:", "Toys", "shipping3", "Sea:1"},
        VerbCase {"RemShippingRenumbers", "remshipping:Ground:Toys:", "Toys", "shipping1", "Air:12.50"},
        VerbCase {"ItemFont", "itemfont:Arial", "market", "itemfont", "Arial"},
        VerbCase {"QuantFont", "quantfont:Courier New", "market", "quantfont", "Courier New"},
        VerbCase {"TotalFont", "totalfont:Times", "market", "totalfont", "Times"},
        VerbCase {"SubtotFontListEntry", "subtotfont:Verdana", "market", "subtotalfont", "Verdana"},
        VerbCase {"SubtotalFontButton", "subtotalfont:Tahoma", "market", "subtotalfont", "Tahoma"},
        VerbCase {"VerbInCapitals", "NEWMARKET:Books:", "markets", "2", "Books"},
        VerbCase {"NewMarket", "newmarket:Books:", "markets", "2", "Books"},
        VerbCase {"RemMarket", "remmarket:Toys:", "markets", "1", ""},
        VerbCase {"Administrator", "admin:chief:n3w:", "name", "admin", "chief"}),
    casetable::byName);

TEST_F(Store, RemMarket_KeepsItsDataAndNewMarketBringsItBack)
{
    placeOrder();
    const QByteArray orders = orderBytes();
    EXPECT_EQ(admin("remmarket:toys:"),
              "The market toys was taken off the list; its items, baskets and orders are kept.");
    EXPECT_EQ(registryValue("Toys", "1"), "Widget:9.99:A fine widget::");
    EXPECT_EQ(registryValue("Toys", "Toys1"), "Bob");
    EXPECT_EQ(orderBytes(), orders);
    EXPECT_EQ(client().addto("Ann", "Widget", "1", "Toys").value().text,
              "There is no market “Toys”. Nothing was written.");
    EXPECT_EQ(admin("newmarket:Toys:"), "The market Toys is back, with its items, baskets and orders.");
    EXPECT_EQ(registryValue("markets", "1"), "Toys");
    EXPECT_DOUBLE_EQ(client().TOTALER("Bob", "Toys").value(), 37.47);
}

namespace {

struct AnsweredCommand : casetable::Row
{
    QString command;
    QString answer;
};

class RefusedCommand : public Store, public ::testing::WithParamInterface<AnsweredCommand>
{
};

} // namespace

TEST_P(RefusedCommand, AnsweredAndNothingChanged)
{
    const QByteArray before = registryBytes();
    EXPECT_EQ(admin(GetParam().command), GetParam().answer);
    EXPECT_EQ(registryBytes(), before);
}

const QString kUnknown = QStringLiteral(
    "That is not a command I know; a command begins with a verb such as “newmarket:”. Nothing was changed.");

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedCommand,
    ::testing::Values(
        AnsweredCommand {"Empty", "", "There was no command to run."},
        AnsweredCommand {"NoVerb", "s3cret pass", kUnknown}, AnsweredCommand {"UnknownVerb", "format:c:", kUnknown},
        AnsweredCommand {"TaxAlone", "tax:", "The command should read “tax:name:amount:market:”; nothing was changed."},
        AnsweredCommand {"TaxWithoutMarket", "tax:CA:0.1::", "The command names no market; nothing was changed."},
        AnsweredCommand {"RemoveTaxAlone", "remtax:CA",
                         "The command should read “remtax:name:market:”; nothing was changed."},
        AnsweredCommand {"ShippingAlone",
                         "shipping:", "The command should read “shipping:name:amount:market:”; nothing was changed."},
        AnsweredCommand {"RemoveShippingAlone",
                         "remshipping:", "The command should read “remshipping:name:market:”; nothing was changed."},
        AnsweredCommand {"RemoveItemAlone", "removeitem:Robot:",
                         "The command should read “removeitem:item:market:”; nothing was changed."},
        AnsweredCommand {"TaxAmountNotANumber",
                         "tax:CA:7,25%:Toys:", "The rate “7,25%” is not an amount such as 0.05; nothing was changed."},
        AnsweredCommand {"ShippingToUnknownMarket",
                         "shipping:Sea:1:Nowhere:", "There is no market “Nowhere”; make it with newmarket: first."},
        AnsweredCommand {"SellItemTooShort", "sellitem:Robot:1",
                         "The command should read “sellitem:item:price:description:picture:market”; nothing was "
                         "changed."},
        AnsweredCommand {"SellItemPriceNotANumber", "sellitem:Robot:cheap:d:::Toys",
                         "The price “cheap” is not an amount such as 9.99; nothing was changed."},
        AnsweredCommand {"SellItemNameWithEquals", "sellitem:Ro=bot:1:d:::Toys",
                         "The item name “Ro=bot” may hold only letters, digits and “_”. Nothing was changed."},
        AnsweredCommand {"SellItemNameOfThePages", "sellitem:name:1:d:::Toys",
                         "The item name “name” is taken by the pages themselves. Nothing was changed."},
        AnsweredCommand {"SellItemKeyword", "sellitem:Dim:1:d:::Toys",
                         "The item name “Dim” is a word of the page script language. Nothing was changed."},
        AnsweredCommand {"SellItemComment", "sellitem:REM:1:d:::Toys",
                         "The item name “REM” starts a comment in the page script language, so the pages would skip "
                         "the lines that use it. Nothing was changed."},
        AnsweredCommand {"SellItemReservedOnWindows", "sellitem:Integer:1:d:::Toys",
                         "The item name “Integer” is reserved by the page script language on Windows web servers, "
                         "where the pages would not run. Nothing was changed."},
        AnsweredCommand {"SellItemReservedOnWindowsUnused", "sellitem:typeof:1:d:::Toys",
                         "The item name “typeof” is reserved by the page script language on Windows web servers, "
                         "where the pages would not run. Nothing was changed."},
        AnsweredCommand {"SellItemStatementWord", "sellitem:Erase:1:d:::Toys",
                         "The item name “Erase” begins a statement of the page script language, so the pages' lines "
                         "that set it would not run as written. Nothing was changed."},
        AnsweredCommand {"SellItemWindowsStatementWord", "sellitem:ExecuteGlobal:1:d:::Toys",
                         "The item name “ExecuteGlobal” begins a statement of the page script language, so the "
                         "pages' lines that set it would not run as written. Nothing was changed."},
        AnsweredCommand {"AdminWithoutPassword", "admin:chief:",
                         "The administrator needs a name and a password: admin:name:password: . Nothing was changed."},
        AnsweredCommand {"RemoveUnknownItem",
                         "removeitem:Robot:Toys:", "Toys sells no item “Robot”; nothing was changed."},
        AnsweredCommand {"RemoveUnknownTax", "remtax:XX:Toys:", "Toys has no tax “XX”; nothing was changed."},
        AnsweredCommand {"RemoveUnknownMarket",
                         "remmarket:Books:", "There is no market “Books” on the list; nothing was changed."},
        AnsweredCommand {"NewMarketTwice", "newmarket:TOYS:", "The market TOYS exists already."},
        AnsweredCommand {"FontWithLineBreak", "itemfont:Arial\r\nadmin=evil",
                         "The command may not hold a line break or NUL character. Nothing was written."}),
    casetable::byName);

namespace {

struct BadMarketName : casetable::Row
{
    QString market;
    QString why;
};

class RefusedMarketName : public Store, public ::testing::WithParamInterface<BadMarketName>
{
};

} // namespace

TEST_P(RefusedMarketName, NewMarketSaysWhyAndChangesNothing)
{
    const QByteArray before = registryBytes();
    const QString said = admin(u"newmarket:" + GetParam().market + u':');
    EXPECT_TRUE(said.contains(GetParam().why)) << said.toStdString();
    EXPECT_TRUE(said.endsWith("Nothing was changed.")) << said.toStdString();
    EXPECT_EQ(registryBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedMarketName,
    ::testing::Values(BadMarketName {"Slash", "a/b", "“/”"}, BadMarketName {"Backslash", "a\\b", "“\\”"},
                      BadMarketName {"Dot", ".", "cannot name a market"},
                      BadMarketName {"DotDot", "..", "cannot name a market"}, BadMarketName {"Bracket", "a]b", "“]”"},
                      BadMarketName {"LeadingBracket", "[a", "“[”"}, BadMarketName {"LeadingSemicolon", ";a", "“;”"},
                      BadMarketName {"LeadingBlank", " a", "blank"}, BadMarketName {"Tab", "a\tb", "control"},
                      BadMarketName {"Quote", "a\"b", "“\"”"}, BadMarketName {"Equals", "a=b", "“=”"},
                      BadMarketName {"TrailingDot", "a.", "end with"},
                      BadMarketName {"RegistryItself", "KivAdmin.ini", "market registry"},
                      BadMarketName {"MarketList", "Markets", "list of markets"},
                      BadMarketName {"LockFile", "Toys.lock", "lock files"}, BadMarketName {"Device", "con", "device"},
                      BadMarketName {"Digits", "12", "mix up"}, BadMarketName {"TaxKeys", "Tax", "mix up"},
                      BadMarketName {"ShippingKeys", "shipping2", "mix up"}),
    casetable::byName);

namespace {

// An operation from outside that must be refused whole: which, with what, and what the answer says.
struct Refusal : casetable::Row
{
    QString operation;
    QVariantList arguments;
    QString why;
};

class RefusedInput : public Store, public ::testing::WithParamInterface<Refusal>
{
};

} // namespace

TEST_P(RefusedInput, AnswerSaysWhyAndNoFileChanges)
{
    placeOrder();
    folder.write("system.ini", "[boot]\r\nshell=explorer.exe\r\n");
    const QByteArray registry = registryBytes();
    const QByteArray orders = orderBytes();
    QVariantList arguments = GetParam().arguments;
    if (GetParam().operation == u"admin" && arguments.size() == 1)
        arguments = QVariantList {kAdminName, kAdminPassword} + arguments;
    const QString said = answer(GetParam().operation, arguments);
    EXPECT_TRUE(said.contains(GetParam().why)) << said.toStdString();
    EXPECT_EQ(registryBytes(), registry);
    EXPECT_EQ(orderBytes(), orders);
    EXPECT_EQ(folder.read("system.ini"), "[boot]\r\nshell=explorer.exe\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedInput,
    ::testing::Values(
        Refusal {"BasketNameWithCr", "newbasket", {"Bo\rb", "Toys"}, "line break"},
        Refusal {"BasketNameWithLf", "addto", {"Bob\n[name]", "Widget", "1", "Toys"}, "line break"},
        Refusal {"ItemWithLf", "addto", {"Bob", "Widget\nadmin=x", "1", "Toys"}, "line break"},
        Refusal {"QuantityWithCrLf", "addto", {"Bob", "Widget", "1\r\n2=Gadget:1:0", "Toys"}, "line break"},
        Refusal {"MarketWithNul", "addto", {"Bob", "Widget", "1", QString::fromLatin1("Toys\0x", 6)}, "line break"},
        Refusal {
            "AddressWithCrLf", "ordering", {"Bob", "1 Main\r\ntax=0", "a", "b", "c", "d", "e", "f", "Toys"}, "address"},
        Refusal {"EmailWithNul",
                 "ordering",
                 {"Bob", "a", "b", "c", "d", "e", "f", QString::fromLatin1("x\0y", 3), "Toys"},
                 "e-mail address"},
        Refusal {"CardWithLf", "billing", {"Bob", "check", "41\n11", "1", "e", "", "", "", "Toys"}, "card number"},
        Refusal {
            "UnusedArgumentWithCr", "billing", {"Bob", "check", "", "1", "e", "\r", "", "", "Toys"}, "sixth argument"},
        Refusal {"RemoveWithCr", "remove", {"Bob", "Widget\r", "Toys"}, "line break"},
        Refusal {"RemBaskWithLf", "rembask", {"Bob\n", "Toys"}, "line break"},
        Refusal {"AdminCommandWithLf", "admin", {"newmarket:A\nB:"}, "line break"},
        Refusal {"AdminPasswordWithNul",
                 "admin",
                 {StoreFixture::kAdminName, QString::fromLatin1("s3\0cret", 7), "newmarket:B:"},
                 "password may not hold"},
        Refusal {"BasketNameWithBracket", "newbasket", {"Bo]b", "Toys"}, "may not hold “]”"},
        Refusal {"BasketNameWithLeadingBracket", "addto", {"[Bob", "Widget", "1", "Toys"}, "may not begin with “[”"},
        Refusal {"BasketNameWithLeadingSemicolon",
                 "ordering",
                 {";Bob", "a", "b", "c", "d", "e", "f", "g", "Toys"},
                 "may not begin with “;”"},
        Refusal {"BasketNameWithLeadingBlank", "addto", {" Bob", "Widget", "1", "Toys"}, "blank"},
        Refusal {"EmptyBasketName", "billing", {"", "check", "", "1", "e", "", "", "", "Toys"}, "empty"},
        Refusal {"ItemNameWithEquals", "admin", {"sellitem:Ro=bot:1:d:::Toys"}, "letters, digits"},
        Refusal {"ItemNameWithColon", "addto", {"Bob", "Wid:get", "1", "Toys"}, "sells no item"},
        Refusal {"MarketPath", "addto", {"Bob", "Widget", "1", "../Toys"}, "“/”"},
        Refusal {"MarketDotDot", "rembask", {"Bob", ".."}, "cannot name a market"},
        Refusal {"MarketWithLeadingBlank", "addto", {"Bob", "Widget", "1", " Toys"}, "blank"},
        Refusal {"MarketBackslash", "remove", {"Bob", "Widget", "..\\Toys"}, "“\\”"},
        Refusal {"OtherProfileFile", "rembask", {"boot", "system.ini"}, "There is no market “system.ini”"},
        Refusal {"OtherProfileFileWrite",
                 "ordering",
                 {"boot", "a", "b", "c", "d", "e", "f", "g", "system.ini"},
                 "There is no market"},
        Refusal {"MarketNameWithSlashCreated", "admin", {"newmarket:../x:"}, "“/”"},
        Refusal {"MarketNameDotCreated", "admin", {"newmarket:.:"}, "cannot name a market"},
        Refusal {"CharacterOutsideCodePage",
                 "ordering",
                 {"Bob", QString(QChar(0x4E2D)), "b", "c", "d", "e", "f", "g", "Toys"},
                 "cannot hold"},
        Refusal {"ValueTooLongToReadBack",
                 "ordering",
                 {"Bob", QString(300, u'a'), "b", "c", "d", "e", "f", "g", "Toys"},
                 "254"},
        Refusal {"NewBasketValueTooLong",
                 "ordering",
                 {"Eve", QString(300, u'a'), "b", "c", "d", "e", "f", "g", "Toys"},
                 "254"},
        Refusal {"NewBasketCharacterOutsideCodePage",
                 "billing",
                 {"Eve", "check", QString(QChar(0x4E2D)), "1", "e", "", "", "", "Toys"},
                 "cannot hold"}),
    casetable::byName);

// Every operation of the protocol table is answered, by its name in any letter case, with the
// table's count of arguments.
TEST_F(Store, EveryOperationOfTheProtocol_IsAnswered)
{
    namespace protocol = registry::protocol;
    for (const protocol::Operation* operation : protocol::kOperations) {
        QVariantList arguments;
        for (const protocol::Parameter& parameter : operation->parameters) {
            if (parameter.type == protocol::Type::Short)
                arguments.append(QVariant::fromValue<short>(1));
            else if (parameter.type == protocol::Type::Whole)
                arguments.append(1);
            else if (parameter.name == u"market")
                arguments.append(QStringLiteral("Toys"));
            else if (operation == &protocol::kAdmin)
                arguments.append(parameter.secret                ? kAdminPassword
                                     : parameter.name == u"name" ? kAdminName
                                                                 : QStringLiteral("itemfont:Arial"));
            else
                arguments.append(QStringLiteral("Bob"));
        }
        const auto answer = call(operation->name.toString().toUpper(), arguments);
        EXPECT_TRUE(answer.has_value()) << operation->name.toString().toStdString() << ": "
                                        << (answer ? std::string() : answer.error().message.toStdString());
        arguments.append(QString());
        EXPECT_FALSE(call(operation->name.toString(), arguments).has_value()) << "one argument too many";
    }
}

// Whether a change was done travels with its own answer; the text is never read for it.
TEST_F(Store, RefusalIsToldBesideItsAnswer)
{
    auto store = client();
    const auto made = store.newbasket("Ann", "Toys");
    ASSERT_TRUE(made.has_value());
    EXPECT_FALSE(made->refused) << made->text.toStdString();
    const auto unknown = store.addto("Ann", "Robot", "1", "Toys");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->refused);
    EXPECT_EQ(unknown->text, "Toys sells no item “Robot”; nothing was added.");
    const auto added = store.addto("Ann", "Widget", "1", "Toys");
    ASSERT_TRUE(added.has_value());
    EXPECT_FALSE(added->refused) << added->text.toStdString();
    const auto broken = store.addto("Ann\n", "Widget", "1", "Toys");
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->refused) << broken->text.toStdString();
    const auto wrongAdministrator = store.admin(kAdminName, QStringLiteral("guess"), QStringLiteral("newmarket:X:"));
    ASSERT_TRUE(wrongAdministrator.has_value());
    EXPECT_TRUE(wrongAdministrator->refused);
    const auto done = store.admin(kAdminName, kAdminPassword, QStringLiteral("newmarket:X:"));
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(done->refused) << done->text.toStdString();
}

// An order file that is there and cannot be read (a folder in its place) is an error for every
// reading operation, where it used to read as an empty basket: a page shows the failure, not a
// total of 0.
TEST_F(Store, OrderFileUnreadable_ReadsFailWithTheReason)
{
    fillBasket();
    ASSERT_TRUE(QFile::remove(folder.file("Toys")));
    ASSERT_TRUE(QDir().mkdir(folder.file("Toys")));
    auto store = client();
    const auto total = store.TOTALER("Bob", "Toys");
    ASSERT_FALSE(total.has_value());
    EXPECT_EQ(total.error().kind, ErrorKind::Unreadable);
    EXPECT_TRUE(total.error().message.endsWith(u"could not be read: Is a directory."))
        << total.error().message.toStdString();
    EXPECT_FALSE(store.listbask("Bob", 1, "Toys").has_value());
    ASSERT_TRUE(QDir().rmdir(folder.file("Toys")));
    EXPECT_DOUBLE_EQ(store.TOTALER("Bob", "Toys").value(), 0) << "a missing order file is an empty one";
}
