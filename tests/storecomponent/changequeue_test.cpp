// A group of changes that share one write: a write that stops with an exception has written nothing,
// so no caller whose change it held is answered that its change was made.
#include "storecomponent/changequeue.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace kiv;

namespace {

using Queue = store::ChangeQueue<int>;

Status busy()
{
    return fail(QStringLiteral("busy"));
}

} // namespace

TEST(ChangeQueue, WriteThatThrowsAfterApplyingItsGroup_AnswersNoCallerThatItsChangeWasMade)
{
    Queue queue;
    int files = 0;
    const Queue::Change change = [](int& n) -> Status {
        ++n;
        return {};
    };
    const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);

    // The first caller's write holds the queue until both others wait behind it.
    std::promise<void> release;
    std::atomic<bool> holding = false;
    const Queue::WriteGroup holdingWrite = [&](std::span<Queue::Member* const> group) {
        holding = true;
        release.get_future().wait();
        for (Queue::Member* member : group)
            member->result = (*member->change)(files);
    };
    // The next group's write applies every change, then fails before anything reaches the disk.
    std::atomic<int> groupSize = 0;
    const Queue::WriteGroup throwingWrite = [&](std::span<Queue::Member* const> group) {
        groupSize = int(group.size());
        for (Queue::Member* member : group)
            member->result = (*member->change)(files);
        throw std::runtime_error("out of memory while writing");
    };

    std::thread first([&] { EXPECT_TRUE(queue.run(0, change, holdingWrite, noDeadline, busy)); });
    while (!holding)
        std::this_thread::yield();
    std::atomic<int> answered = 0;
    std::atomic<int> succeeded = 0;
    std::atomic<int> thrown = 0;
    const auto waiting = [&] {
        try {
            if (queue.run(0, change, throwingWrite, noDeadline, busy))
                ++succeeded;
        } catch (const std::runtime_error&) {
            ++thrown;
        }
        ++answered;
    };
    std::thread second(waiting);
    std::thread third(waiting);
    // Both are queued once they have had time to reach the queue's wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release.set_value();
    first.join();
    second.join();
    third.join();

    ASSERT_EQ(groupSize.load(), 2) << "the two waiting changes were not taken as one group";
    EXPECT_EQ(answered.load(), 2);
    EXPECT_EQ(thrown.load(), 1); // the caller whose write it was
    EXPECT_EQ(succeeded.load(), 0);
}
