#include "platform/services.h"
#include "sitegen/storefront.h"
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"
#include "tempfolder.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

// The fields an HTML text offers to a form post, each with the value it posts.
QHash<QString, QString> offeredFields(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral(R"~(<(?:input|select)\b[^>]*>)~"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral(R"~(\bname="([^"]*)")~"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression value(QStringLiteral(R"~(\bvalue="([^"]*)")~"),
                                          QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> fields;
    for (const auto& found : tag.globalMatch(html)) {
        const auto named = name.match(found.captured());
        if (named.hasMatch())
            fields.insert(named.captured(1), value.match(found.captured()).captured(1));
    }
    return fields;
}

// The fields a generated script reads from the post.
QSet<QString> readFields(const QString& script)
{
    static const QRegularExpression read(QStringLiteral(R"~(request\.form\("([^"]*)"\))~"),
                                         QRegularExpression::CaseInsensitiveOption);
    QSet<QString> fields;
    for (const auto& found : read.globalMatch(script))
        fields.insert(found.captured(1));
    return fields;
}

// The fields a generated script posts only when their value is exactly "ON".
QSet<QString> choiceFields(const QString& script)
{
    static const QRegularExpression choice(
        QStringLiteral(R"~((\w+) = request\.form\("(\w+)"\)\r\nif \1 = "ON" then)~"));
    QSet<QString> fields;
    for (const auto& found : choice.globalMatch(script))
        fields.insert(found.captured(2));
    return fields;
}

class PageContract : public ::testing::Test
{
protected:
    TempFolder winDir;
    TempFolder site;
    std::unique_ptr<platform::Services> services;

    void SetUp() override
    {
        winDir.useAsWindowsDirectory();
        platform::Settings settings;
        settings.winDir = winDir.path();
        services = std::make_unique<platform::Services>(settings);
        store::registerStoreComponent(services->objects(), *services);
        auto shop = client();
        for (const char* command :
             {"newmarket:Toys:", "sellitem:Widget:9.99:A fine widget:::Toys",
              "sellitem:Gadget_2:2.50:Small:http://x/g.png:Toys", "tax:CA:0.0725:Toys:", "shipping:Ground:5.00:Toys:"})
            ASSERT_TRUE(shop.admin({}, {}, QString::fromUtf8(command)).has_value());
        const auto report
            = sitegen::writeStorefront({.market = QStringLiteral("Toys"), .folder = site.path()}, *services);
        ASSERT_TRUE(report.clean()) << report.message().toStdString();
    }

    storeclient::StoreClient client() { return storeclient::StoreClient::create(services->objects()).value(); }
    QString page(const QString& name) const { return QString::fromLatin1(site.read(name)); }

    // Answers of a listing operation for 1, 2, … up to its sentinel.
    template<typename Call> QString listed(const QString& sentinel, Call call)
    {
        QString rows;
        for (int n = 1; n <= 20; ++n) {
            const QString row = call(n).value();
            if (row == sentinel)
                break;
            rows += row;
        }
        return rows;
    }

    // Every field the script reads is offered by what posts to it, and a field read as a choice
    // posts "ON" when chosen.
    void expectOffered(const QString& script, const QHash<QString, QString>& offered, const QSet<QString>& expected)
    {
        const QSet<QString> read = readFields(page(script));
        EXPECT_EQ(read, expected) << script.toStdString();
        for (const QString& field : read)
            EXPECT_TRUE(offered.contains(field)) << script.toStdString() << " reads " << field.toStdString();
        for (const QString& field : choiceFields(page(script)))
            EXPECT_EQ(offered.value(field), QStringLiteral("ON")) << field.toStdString();
    }
};

} // namespace

TEST_F(PageContract, EntryForm_GivesTheNameNewuserReads)
{
    expectOffered(QStringLiteral("newuser.asp"), offeredFields(page(QStringLiteral("entrname.asp"))), {"name"});
}

TEST_F(PageContract, StorefrontRows_CarryTheFieldsAddtobaskReads)
{
    auto store = client();
    const QString rows
        = listed(QStringLiteral("NONE"), [&](int x) { return store.listsale(x, QStringLiteral("Toys")); });
    expectOffered(QStringLiteral("addtobask.asp"), offeredFields(page(QStringLiteral("storefront.asp")) + rows),
                  {"Widget", "buyWidget", "Gadget_2", "buyGadget_2"});
    EXPECT_EQ(choiceFields(page(QStringLiteral("addtobask.asp"))), (QSet<QString> {"buyWidget", "buyGadget_2"}));
}

TEST_F(PageContract, BasketRows_CarryTheFieldsRemoveReads)
{
    auto store = client();
    const QString shopper = QStringLiteral("Bob");
    ASSERT_TRUE(store.newbasket(shopper, QStringLiteral("Toys")).has_value());
    for (const char* item : {"Widget", "Gadget_2"})
        ASSERT_TRUE(store.addto(shopper, QString::fromUtf8(item), QStringLiteral("1"), QStringLiteral("Toys")));
    const QString rows
        = listed(QStringLiteral("none"), [&](int y) { return store.listbask(shopper, y, QStringLiteral("Toys")); });
    expectOffered(QStringLiteral("remove.asp"), offeredFields(page(QStringLiteral("basket.asp")) + rows),
                  {"remWidget", "remGadget_2"});
    EXPECT_EQ(choiceFields(page(QStringLiteral("remove.asp"))), (QSet<QString> {"remWidget", "remGadget_2"}));
}

TEST_F(PageContract, OrderFormWithTaxAndShippingRows_CarriesTheFieldsFinishReads)
{
    auto store = client();
    const QString rows
        = store.statetaxes(QStringLiteral("Toys")).value() + store.shipping(QStringLiteral("Toys")).value();
    expectOffered(QStringLiteral("finish.asp"), offeredFields(page(QStringLiteral("place.asp")) + rows),
                  {"paytype", "cc", "payment", "expiration", "shipping", "tax", "address", "city", "state", "zip",
                   "country", "phone", "email"});
}
