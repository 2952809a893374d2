#pragma once

#include "platform/result.h"

#include <QDeadlineTimer>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kiv::store {

// The changes that wait for the same files, taken in groups: the caller whose turn it is takes every
// change of its kind waiting behind it and writes them with one write and one flush, so a busy file
// is written once for many changes instead of once for each. Every caller is answered with its own
// change's answer once the write that holds it is on the disk, or with that write's failure.
template<typename Files> class ChangeQueue final
{
public:
    using Change = std::function<Status(Files&)>;

    // One caller's change in a group: the group's writer sets its result, which the caller is
    // answered with once the whole group is done.
    struct Member
    {
        const Change* change;
        int kind;
        std::optional<Status> result;
        std::optional<Status> answer; // guarded by the queue's mutex
    };
    // Applies and writes a group's changes, answering each member.
    using WriteGroup = std::function<void(std::span<Member* const>)>;

    // busy: the answer when the caller's turn has not come by the deadline.
    Status run(int kind, const Change& change, const WriteGroup& write, const QDeadlineTimer& deadline,
               const std::function<Status()>& busy)
    {
        Member self {&change, kind, std::nullopt, std::nullopt};
        std::unique_lock lock(m_mutex);
        m_waiting.push_back(&self);
        // Past the deadline a caller still waiting for its turn gives up; one whose change a group
        // has taken waits for that group's answer.
        bool taken = false;
        while (!self.answer && m_writing) {
            if (taken) {
                m_turn.wait(lock);
            } else if (m_turn.wait_until(lock, deadline.deadline<std::chrono::steady_clock>())
                           == std::cv_status::timeout
                       && !self.answer) {
                if (std::erase(m_waiting, &self) > 0)
                    return busy();
                taken = true;
            }
        }
        if (self.answer)
            return *self.answer;
        // This caller's turn: it takes its own change and every one of its kind waiting, in order.
        std::vector<Member*> group;
        std::erase_if(m_waiting, [&](Member* waiting) {
            if (waiting->kind != kind)
                return false;
            group.push_back(waiting);
            return true;
        });
        m_writing = true;
        lock.unlock();
        struct Done
        {
            ChangeQueue& queue;
            std::vector<Member*>& group;
            ~Done()
            {
                std::lock_guard lock(queue.m_mutex);
                for (Member* member : group)
                    member->answer
                        = member->result ? *member->result : fail(QStringLiteral("The change could not be written."));
                queue.m_writing = false;
                queue.m_turn.notify_all();
            }
        };
        {
            const Done done {*this, group};
            try {
                write(group);
            } catch (...) {
                // A write that stops short has written nothing: no change it held was made, even those
                // it had applied.
                for (Member* member : group)
                    member->result.reset();
                throw;
            }
        }
        return *self.answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::deque<Member*> m_waiting;
    bool m_writing = false;
};

} // namespace kiv::store
