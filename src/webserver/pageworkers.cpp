#include "pageworkers.h"

#include <algorithm>

namespace kiv::webserver {

PageWorkers::PageWorkers(int threads)
{
    for (int i = 0; i < std::max(1, threads); ++i) {
        auto& worker = m_workers.emplace_back(std::make_unique<Worker>());
        worker->thread = std::thread([this, worker = worker.get()] { run(*worker); });
    }
}

PageWorkers::~PageWorkers()
{
    join();
}

void PageWorkers::post(Job job)
{
    std::unique_lock lock(m_mutex);
    if (m_idle.empty()) {
        m_queue.push_back(std::move(job));
        return;
    }
    Worker* worker = m_idle.back();
    m_idle.pop_back();
    worker->job = std::move(job);
    lock.unlock();
    worker->wake.release();
}

void PageWorkers::join()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        for (Worker* worker : m_idle) {
            worker->job = nullptr;
            worker->wake.release();
        }
        m_idle.clear();
    }
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

void PageWorkers::run(Worker& worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job job;
        if (!m_queue.empty()) {
            job = std::move(m_queue.front());
            m_queue.pop_front();
        } else if (m_ending) {
            return;
        } else {
            m_idle.push_back(&worker);
            lock.unlock();
            worker.wake.acquire();
            lock.lock();
            job = std::move(worker.job);
            worker.job = nullptr;
            if (!job)
                continue; // woken to end: what is queued still runs
        }
        lock.unlock();
        try {
            job();
        } catch (...) { // NOLINT(bugprone-empty-catch): a job reports its own failures; the worker serves on
        }
        lock.lock();
    }
}

} // namespace kiv::webserver
