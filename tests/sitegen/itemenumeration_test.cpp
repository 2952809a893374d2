#include "fakeitemstore.h"
#include "sitegen/itemenumeration.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

struct Listing
{
    Status status;
    QStringList items;
};

Listing listItems(const platform::ObjectFactory& objects)
{
    auto store = storeclient::StoreClient::create(objects).value();
    Listing listing;
    listing.status = sitegen::enumerateItems(store, QStringLiteral("Toys"), [&](const QString& item) -> Status {
        listing.items << item;
        return {};
    });
    return listing;
}

} // namespace

TEST(ItemEnumeration, StopsAtFirstNone_AndNeverAsksPastIt)
{
    platform::ObjectFactory objects;
    auto state = registerFakeItemStore(objects, {"Widget", "none", "Gadget"});
    const Listing listing = listItems(objects);
    ASSERT_TRUE(listing.status.has_value());
    // Only the exact "NONE" ends the list; "none" is an item name like any other.
    EXPECT_EQ(listing.items, (QStringList {"Widget", "none", "Gadget"}));
    EXPECT_EQ(state->asked, (QList<int> {1, 2, 3, 4}));
    EXPECT_EQ(state->markets, QStringList(4, QStringLiteral("Toys")));
}

TEST(ItemEnumeration, NoItems_AsksOnce)
{
    platform::ObjectFactory objects;
    auto state = registerFakeItemStore(objects);
    const Listing listing = listItems(objects);
    EXPECT_TRUE(listing.status.has_value());
    EXPECT_TRUE(listing.items.isEmpty());
    EXPECT_EQ(state->asked, QList<int> {1});
}

TEST(ItemEnumeration, FailingItemsale_StopsWithTheComponentsReason)
{
    platform::ObjectFactory objects;
    auto state = registerFakeItemStore(objects, {"Widget", "Gadget", "Gizmo"});
    state->failAt = 2;
    const Listing listing = listItems(objects);
    ASSERT_FALSE(listing.status.has_value());
    EXPECT_TRUE(listing.status.error().message.contains(QStringLiteral("locked")));
    EXPECT_EQ(listing.items, QStringList {"Widget"});
    EXPECT_EQ(state->asked, (QList<int> {1, 2}));
}

TEST(ItemEnumeration, NoNoneBy32767_FailsWithoutAskingForMore)
{
    platform::ObjectFactory objects;
    auto state = registerFakeItemStore(objects);
    state->endless = true;
    const Listing listing = listItems(objects);
    ASSERT_FALSE(listing.status.has_value());
    EXPECT_TRUE(listing.status.error().message.contains(QStringLiteral("32767")));
    EXPECT_EQ(listing.items.size(), 32767);
    EXPECT_EQ(state->asked.size(), 32767);
    EXPECT_EQ(state->asked.back(), 32767);
}

TEST(ItemEnumeration, ItemThatCannotBeWritten_StopsTheList)
{
    platform::ObjectFactory objects;
    auto state = registerFakeItemStore(objects, {"Widget", "Gadget"});
    auto store = storeclient::StoreClient::create(objects).value();
    const Status status = sitegen::enumerateItems(
        store, QStringLiteral("Toys"), [](const QString&) -> Status { return fail(QStringLiteral("Disk full.")); });
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().message, QStringLiteral("Disk full."));
    EXPECT_EQ(state->asked, QList<int> {1});
}
