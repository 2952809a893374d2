#include "webserver/pageworkers.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

using kiv::webserver::PageWorkers;
using namespace std::chrono_literals;

// Jobs posted from several threads at once all run, never more at a time than there are workers, and join()
// runs what is still queued before it returns.
TEST(PageWorkers, EveryJobRuns_AtMostTheWorkersAtOnce_JoinDrainsTheQueue)
{
    for (const int threads : {1, 4}) {
        PageWorkers workers(threads);
        std::atomic<int> done = 0;
        std::atomic<int> running = 0;
        std::atomic<int> most = 0;
        std::vector<std::thread> posters;
        for (int p = 0; p < 4; ++p) {
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i) {
                    workers.post([&, i] {
                        const int now = ++running;
                        int seen = most.load();
                        while (now > seen && !most.compare_exchange_weak(seen, now)) { }
                        if (i % 50 == 0)
                            std::this_thread::sleep_for(1ms);
                        --running;
                        ++done;
                    });
                }
            });
        }
        for (std::thread& poster : posters)
            poster.join();
        workers.join();
        EXPECT_EQ(done, 1000) << threads;
        EXPECT_LE(most, threads);
        EXPECT_GE(most, 1);
    }
}

TEST(PageWorkers, AThrowingJob_TheWorkerServesOn)
{
    PageWorkers workers(1);
    std::atomic<int> done = 0;
    workers.post([] { throw std::runtime_error("page"); });
    workers.post([&] { ++done; });
    workers.join();
    EXPECT_EQ(done, 1);
}

// Each worker takes a job of its own: a slow one does not hold up the next.
TEST(PageWorkers, ASlowJob_OthersRunMeanwhile)
{
    PageWorkers workers(2);
    std::atomic<bool> release = false;
    std::atomic<bool> second = false;
    workers.post([&] {
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    workers.post([&] { second = true; });
    for (int i = 0; i < 5000 && !second; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(second);
    release = true;
    workers.join();
}
