// Changes of one market that wait for its files at once share one write: every change is recorded,
// each caller is answered only once the write holding its change is on the disk, and a write that
// fails is a failure for every caller whose change it held, which the next write then holds nothing of.
#include "platform/fileoperations.h"
#include "platform/profiledata.h"
#include "storefixture.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace kiv;

namespace {

constexpr int kThreads = 8;
constexpr int kAddsEach = 5;

// Counts the replaces of the process; the first one waits until every thread is about to call, and
// a little longer, so that the others queue behind it.
std::atomic<int> begun = 0;
std::atomic<int> renamed = 0;
std::atomic<int> calling = 0;

void gateAndCount(platform::ReplaceStep step)
{
    if (step == platform::ReplaceStep::Renamed)
        ++renamed;
    if (step != platform::ReplaceStep::Begin || begun++ > 0)
        return;
    while (calling < kThreads)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

class SharedFlush : public StoreFixture
{
protected:
    SharedFlush()
    {
        makeShop();
        // Each shopper's basket is listed first: the adds change the order file only.
        for (int t = 0; t < kThreads; ++t)
            EXPECT_TRUE(client().newbasket(shopper(t), "Toys"));
        begun = 0;
        renamed = 0;
        calling = 0;
        platform::setReplaceStepHook(gateAndCount);
    }
    ~SharedFlush() override { platform::setReplaceStepHook(nullptr); }

    static QString shopper(int t) { return QStringLiteral("Shopper%1").arg(t); }

    // The quantity of Widget in the shopper's basket as the file on the disk holds it now.
    int quantityOnDisk(int t) const
    {
        const auto orders = platform::ProfileData::parse(orderBytes(), services->codePage());
        const QString line = orders.value(shopper(t), u"1");
        return line.isEmpty() ? 0 : line.section(u':', 1, 1).toInt();
    }

    // Every thread adds kAddsEach Widgets, one at a time; the answers, in order, per thread.
    std::vector<std::vector<storeclient::Answer>> addAtOnce(const std::function<void(int, int)>& afterEach = {})
    {
        std::vector<std::vector<storeclient::Answer>> answers(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int n = 0; n < kAddsEach; ++n) {
                    if (n == 0)
                        ++calling;
                    auto answer = client().addto(shopper(t), "Widget", "1", "Toys");
                    answers[t].push_back(answer ? *answer : storeclient::Answer {answer.error().message, true});
                    if (afterEach)
                        afterEach(t, n);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        return answers;
    }
};

} // namespace

TEST_F(SharedFlush, ThreadsChangingOneMarketAtOnce_EveryChangeRecordedEachAnsweredAfterItsWrite)
{
    std::vector<std::vector<int>> seen(kThreads);
    const auto answers = addAtOnce([&](int t, int) { seen[t].push_back(quantityOnDisk(t)); });
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kAddsEach; ++n) {
            EXPECT_FALSE(answers[t][n].refused) << answers[t][n].text.toStdString();
            // Answered: its change is in the file on the disk.
            EXPECT_GE(seen[t][n], n + 1) << shopper(t).toStdString() << " add " << n;
        }
        EXPECT_EQ(quantityOnDisk(t), kAddsEach) << shopper(t).toStdString();
    }
    // The changes that queued behind the first write shared writes.
    EXPECT_LT(renamed.load(), kThreads * kAddsEach);
    EXPECT_GE(renamed.load(), 1);
}

TEST_F(SharedFlush, WriteThatFails_IsAFailureForEveryCallerOfItsGroupAndLeavesNothingBehind)
{
    const QByteArray before = orderBytes();
    // Something that is no file where the new order file is made: every replace of it fails.
    const QString obstacle = platform::replacementFile(folder.file("Toys"));
    ASSERT_TRUE(QDir().mkdir(obstacle));
    const auto answers = addAtOnce();
    for (int t = 0; t < kThreads; ++t) {
        for (const storeclient::Answer& answer : answers[t]) {
            EXPECT_TRUE(answer.refused) << shopper(t).toStdString();
            EXPECT_TRUE(answer.text.contains(u"could not be written")) << answer.text.toStdString();
        }
    }
    EXPECT_EQ(orderBytes(), before);
    EXPECT_EQ(renamed.load(), 0);
    // Fewer writes were tried than changes made: the failures were shared.
    EXPECT_LT(begun.load(), kThreads * kAddsEach);

    // None of the failed changes comes back with the next write.
    ASSERT_TRUE(QDir().rmdir(obstacle));
    ASSERT_TRUE(client().addto(shopper(0), "Widget", "1", "Toys"));
    EXPECT_EQ(quantityOnDisk(0), 1);
    EXPECT_EQ(quantityOnDisk(1), 0);
}
