#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <chrono>

namespace kiv::store {

// Where the time of the store's writes goes, summed over every writer of the process. One market's
// writes are serialised by its locks, so these figures say what bounds how many changes a second
// a shop can take. Counting is off unless switched on; while off, a phase costs one relaxed load.
class WriteTimings final
{
public:
    enum class Phase
    {
        Lock, // waiting for the file's lock and taking it
        Read, // reading the file afresh and parsing it, or copying the model this process wrote it from
        Change, // the change itself, between the read and the write
        Write, // turning the document into bytes, handing them to the system and the model to the reader
        Disk, // the new file made, flushed, waited for on the disk and put in place
        Held, // from taking the lock to letting go of it: what one writer keeps the others waiting
    };
    static constexpr int kPhases = 6;

    struct Totals
    {
        std::array<qint64, kPhases> ns {};
        std::array<qint64, kPhases> count {};
        qint64 writes = 0; // files replaced

        qint64 nanoseconds(Phase phase) const { return ns[std::size_t(phase)]; }
        qint64 times(Phase phase) const { return count[std::size_t(phase)]; }
    };

    static void setEnabled(bool on);
    static bool enabled();
    static void reset();
    static Totals totals();
    static void add(Phase phase, std::chrono::nanoseconds spent);
    static void countWrite();

    // The phases per file replaced, in milliseconds, a line each.
    static QString report(const Totals& totals);
    static QString name(Phase phase);

    // Counts one phase from its making to its end, when counting was on at its making. A Change
    // leaves out the reads done during it, which count as Read.
    class Measure final
    {
    public:
        explicit Measure(Phase phase);
        ~Measure();
        Measure(const Measure&) = delete;
        Measure& operator=(const Measure&) = delete;

        // The time since the making; nothing when counting was off.
        std::chrono::nanoseconds elapsed() const;
        // Leaves out time counted as another phase, such as the writing inside a replace.
        void leaveOut(std::chrono::nanoseconds spent) { m_leftOut += spent; }

    private:
        Phase m_phase;
        bool m_on;
        std::chrono::steady_clock::time_point m_start;
        std::chrono::nanoseconds m_readBefore {};
        std::chrono::nanoseconds m_leftOut {};
    };

private:
    static std::chrono::nanoseconds readOnThisThread();
};

} // namespace kiv::store
