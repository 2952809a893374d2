#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace kiv::webserver {

// The threads that run pages, apart from the I/O threads. A page handed over goes straight to a worker that
// waits (each waits on a semaphore of its own, the one used last first), or into a queue that the next
// worker to finish takes from. One wait shared by every worker would make each hand-over wake, or queue
// behind, all of them: under load the I/O threads then spent their time on that wait's lock.
class PageWorkers final
{
public:
    using Job = std::function<void()>;

    explicit PageWorkers(int threads);
    ~PageWorkers(); // joins
    PageWorkers(const PageWorkers&) = delete;
    PageWorkers& operator=(const PageWorkers&) = delete;

    // From any thread. A job posted once join() began may not run.
    void post(Job job);
    // Runs what is queued, then ends the threads; blocks until they ended.
    void join();

private:
    struct Worker
    {
        std::binary_semaphore wake {0};
        Job job; // handed over by post(); empty when woken to end
        std::thread thread;
    };
    void run(Worker& worker);

    std::mutex m_mutex;
    std::deque<Job> m_queue;
    std::vector<Worker*> m_idle;
    std::vector<std::unique_ptr<Worker>> m_workers;
    bool m_ending = false;
};

} // namespace kiv::webserver
