#pragma once

#include "vbscript/scripterror.h"
#include "vbscript/value.h"

#include <QString>
#include <atomic>
#include <deque>
#include <expected>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kiv::asp {

// The bytes all sessions' values take together, shared by the store and every session it made, so that a
// session a running page still holds gives its bytes back only when it is really gone.
class SessionBudget final
{
public:
    explicit SessionBudget(qint64 limit)
        : m_limit(limit)
    {
    }

    // Takes the bytes when they fit under the limit.
    bool take(qint64 bytes);
    void give(qint64 bytes) { m_used.fetch_sub(bytes, std::memory_order_relaxed); }
    qint64 used() const { return m_used.load(std::memory_order_relaxed); }

private:
    const qint64 m_limit;
    std::atomic<qint64> m_used {0};
};

// The values of one browser's session. Several requests of a session may run at once, so every access
// takes the session's own lock. A session made with a budget holds at most `byteLimit` bytes of values
// (text counted as UTF-16, names included, any other value as a 16-byte variant) and takes them from the
// budget; one made without (the Application's values) is not counted.
class SessionState final
{
public:
    SessionState(qint32 number, int timeoutMinutes, std::shared_ptr<SessionBudget> budget = {}, qint64 byteLimit = 0);
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    qint32 number() const { return m_number; } // Session.SessionID
    vbscript::Value value(QStringView name) const;
    // Refused with "Out of memory" when the session or all sessions together would hold too much.
    vbscript::Status setValue(const QString& name, vbscript::Value value);
    void remove(QStringView name);
    void removeAll();
    QStringList names() const;
    int timeoutMinutes() const;
    void setTimeoutMinutes(int minutes);
    // Session.LCID as a page of the session set it, which every later page of the session starts with; 0
    // while none has.
    int lcid() const;
    void setLcid(int lcid);
    qint64 bytes() const;

private:
    const qint32 m_number;
    const std::shared_ptr<SessionBudget> m_budget;
    const qint64 m_byteLimit;
    mutable std::mutex m_mutex;
    std::vector<std::pair<QString, vbscript::Value>> m_values;
    qint64 m_bytes = 0;
    int m_timeoutMinutes;
    int m_lcid = 0;
};

// The bytes a value takes in a session, as SessionState counts them.
qint64 sessionBytes(QStringView name, const vbscript::Value& value);
// "Out of memory" when a session of that many bytes is beyond the limit.
vbscript::Status sessionHolds(qint64 bytes, qint64 limit);

struct SessionLimits
{
    int cap = 10000; // sessions kept at once
    int timeoutMinutes = 20; // Session.Timeout's default
    int perClientPerMinute = 60; // sessions one client address may start within a minute; 0: no limit
    qint64 sessionBytes = 64 * 1024; // values of one session
    qint64 allSessionsBytes = 64 * 1024 * 1024; // values of all sessions together
};

// Why a new session was not made; the sentence is for the shopper.
struct SessionRefusal
{
    enum class Reason
    {
        Full, // the cap is reached and every session was used within the last minute
        TooManyFromClient, // the client address started its sessions of the minute
    };
    Reason reason;
    QString sentence;
};

// Every live session, by the random id its browser's cookie holds. At most `cap` sessions are kept: a
// new one beyond that takes the place of the one idle longest if that one has been idle a minute, and is
// refused otherwise, so a flood of new visitors cannot push out a shopper who is choosing. A session idle
// longer than its Timeout is gone.
class SessionStore final
{
public:
    using Clock = std::function<qint64()>; // milliseconds

    explicit SessionStore(SessionLimits limits = {}, Clock clock = {});

    // The live session of an id, marked as used now; null when there is none or it expired.
    std::shared_ptr<SessionState> find(const QString& id);
    // A new session with a fresh random id of 128 bits, started by that client address (empty: the
    // command line, never limited). number: a SessionID the page already read, or 0 for the next one.
    std::expected<std::pair<QString, std::shared_ptr<SessionState>>, SessionRefusal> create(const QString& client,
                                                                                            qint32 number = 0);
    // The SessionID the next session will have, taken now.
    qint32 takeNumber();
    void remove(const QString& id);
    // Ends every session, as when the application restarts.
    void endAll();
    // While kept, every session that ends (expired, abandoned, pushed out, or by endAll) is kept for
    // takeEnded(), so the host can run its end event outside the store's lock.
    void keepEndedSessions(bool keep);
    std::vector<std::shared_ptr<SessionState>> takeEnded();
    // Drops every session idle longer than its Timeout. Runs at most every few seconds, whatever calls it.
    void expire();
    qsizetype size() const;
    int cap() const { return m_limits.cap; }
    const SessionLimits& limits() const { return m_limits; }
    // The bytes all live sessions' values take.
    qint64 bytes() const { return m_budget->used(); }

private:
    struct Entry
    {
        std::shared_ptr<SessionState> state;
        qint64 lastUsed = 0;
        std::list<QString>::iterator recent;
    };
    bool expired(const Entry& entry, qint64 now) const;
    void erase(std::unordered_map<QString, Entry>::iterator entry);
    void expireLocked(qint64 now);
    bool clientMayStart(const QString& client, qint64 now);

    const SessionLimits m_limits;
    Clock m_clock;
    std::shared_ptr<SessionBudget> m_budget;
    mutable std::mutex m_mutex;
    std::unordered_map<QString, Entry> m_sessions;
    std::list<QString> m_recent; // most recently used first
    std::unordered_map<QString, std::deque<qint64>> m_starts; // each client's session starts of the last minute
    qint64 m_lastExpiry = 0;
    bool m_keepEnded = false;
    std::vector<std::shared_ptr<SessionState>> m_ended;
    std::atomic<qint32> m_nextNumber = 1;
};

// 128 bits from the system's cryptographic random source, as 32 hexadecimal digits.
QString newSessionId();

} // namespace kiv::asp
