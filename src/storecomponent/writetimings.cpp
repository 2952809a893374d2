#include "writetimings.h"

#include <atomic>

namespace kiv::store {

namespace {

std::atomic<bool> g_enabled = false;
std::array<std::atomic<qint64>, WriteTimings::kPhases> g_ns {};
std::array<std::atomic<qint64>, WriteTimings::kPhases> g_count {};
std::atomic<qint64> g_writes = 0;
// The reads of the change running on this thread, so that its Change can leave them out.
thread_local std::chrono::nanoseconds t_read {};

} // namespace

void WriteTimings::setEnabled(bool on)
{
    g_enabled.store(on, std::memory_order_relaxed);
}

bool WriteTimings::enabled()
{
    return g_enabled.load(std::memory_order_relaxed);
}

void WriteTimings::reset()
{
    for (int i = 0; i < kPhases; ++i) {
        g_ns[std::size_t(i)] = 0;
        g_count[std::size_t(i)] = 0;
    }
    g_writes = 0;
}

WriteTimings::Totals WriteTimings::totals()
{
    Totals totals;
    for (std::size_t i = 0; i < std::size_t(kPhases); ++i) {
        totals.ns[i] = g_ns[i].load(std::memory_order_relaxed);
        totals.count[i] = g_count[i].load(std::memory_order_relaxed);
    }
    totals.writes = g_writes.load(std::memory_order_relaxed);
    return totals;
}

void WriteTimings::add(Phase phase, std::chrono::nanoseconds spent)
{
    if (phase == Phase::Read)
        t_read += spent;
    g_ns[std::size_t(phase)].fetch_add(spent.count(), std::memory_order_relaxed);
    g_count[std::size_t(phase)].fetch_add(1, std::memory_order_relaxed);
}

void WriteTimings::countWrite()
{
    if (enabled())
        g_writes.fetch_add(1, std::memory_order_relaxed);
}

std::chrono::nanoseconds WriteTimings::readOnThisThread()
{
    return t_read;
}

QString WriteTimings::name(Phase phase)
{
    switch (phase) {
    case Phase::Lock:
        return QStringLiteral("lock");
    case Phase::Read:
        return QStringLiteral("read");
    case Phase::Change:
        return QStringLiteral("change");
    case Phase::Write:
        return QStringLiteral("write");
    case Phase::Disk:
        return QStringLiteral("disk");
    case Phase::Held:
        return QStringLiteral("held");
    }
    return {};
}

QString WriteTimings::report(const Totals& totals)
{
    QString text = QStringLiteral("%1 files written\n").arg(totals.writes);
    const double writes = double(std::max<qint64>(totals.writes, 1));
    for (int i = 0; i < kPhases; ++i) {
        const auto phase = Phase(i);
        const qint64 times = totals.times(phase);
        text += QStringLiteral("%1 %2 ms a file written (%3 times, %4 ms each)\n")
                    .arg(name(phase), -6)
                    .arg(double(totals.nanoseconds(phase)) / 1e6 / writes, 0, 'f', 3)
                    .arg(times)
                    .arg(times == 0 ? 0.0 : double(totals.nanoseconds(phase)) / 1e6 / double(times), 0, 'f', 3);
    }
    return text;
}

WriteTimings::Measure::Measure(Phase phase)
    : m_phase(phase)
    , m_on(enabled())
{
    if (!m_on)
        return;
    m_readBefore = readOnThisThread();
    m_start = std::chrono::steady_clock::now();
}

std::chrono::nanoseconds WriteTimings::Measure::elapsed() const
{
    if (!m_on)
        return {};
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start);
}

WriteTimings::Measure::~Measure()
{
    if (!m_on)
        return;
    auto spent = elapsed() - m_leftOut;
    if (m_phase == Phase::Change)
        spent -= readOnThisThread() - m_readBefore;
    add(m_phase, spent);
}

} // namespace kiv::store
