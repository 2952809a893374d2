#include "fakeitemstore.h"
#include "platform/codepage.h"
#include "sitegen/pagewriter.h"

#include <QIODevice>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

// Keeps no bytes, only the size of the largest single write and the total.
class CountingDevice final : public QIODevice
{
public:
    qint64 largestWrite = 0;
    qint64 total = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        largestWrite = std::max(largestWrite, size);
        total += size;
        return size;
    }
};

} // namespace

TEST(PageWriter, ManyItems_GoToTheDeviceOneBlockAtATime)
{
    platform::ObjectFactory objects;
    auto store = registerFakeItemStore(objects);
    for (int n = 1; n <= 5000; ++n)
        store->items << QStringLiteral("Item%1").arg(n);
    const platform::CodePage codePage;
    CountingDevice device;
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    sitegen::Placeholders values;
    values.set(sitegen::Placeholder::Market, QStringLiteral("Toys"));
    ASSERT_TRUE(sitegen::writePage(device, sitegen::templates::addItems, values, {codePage, objects}).has_value());
    EXPECT_GT(device.total, 5000 * 150);
    EXPECT_LT(device.largestWrite, 300);
}
