/*
 * Keeps the sessions in memory, bounded in number and bytes, and counts how fast each client
 * address starts new ones. SessionStore maps ids to entries and keeps the same ids in a list
 * ordered by last use; create(), find() and erase() change both together under the store's lock.
 * Each SessionState guards its values with its own lock and charges their size to a budget shared
 * by all sessions. Expired sessions go when they are asked for or during a periodic walk, and can
 * be set aside for their end event.
 */
#include "sessionstore.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace kiv::asp {

namespace {

constexpr qint64 kMinute = 60'000;
// A session used within this long is never pushed out for a new one.
constexpr qint64 kEvictableIdle = kMinute;
// How often the store walks its sessions for expired ones.
constexpr qint64 kExpiryInterval = 5'000;
// What a number, a date or an object reference takes: one variant.
constexpr qint64 kVariantBytes = 16;

// An estimate for the limits, not the real memory use: two bytes for each UTF-16 unit, and arrays
// counted through their items. An array of a number and "ab" takes 16 + 16 + 4 = 36. An object
// counts as a bare reference, however large it is.
qint64 valueBytes(const vbscript::Value& value)
{
    if (value.isString())
        return 2 * qint64(value.string().size());
    if (value.isArray()) {
        qint64 bytes = kVariantBytes;
        for (const vbscript::Value& item : value.arrayData()->items)
            bytes += valueBytes(item);
        return bytes;
    }
    return kVariantBytes;
}

// Whole mebibytes read as such and the rest as KiB with four significant digits: 1048576 gives "1
// MiB", 1536 gives "1.5 KiB".
QString bytesText(qint64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 KiB").arg(bytes / 1024.0, 0, 'g', 4);
}

} // namespace

// Sessions on different threads charge this at once, so the check and the addition must be one
// atomic step. When another thread gets in between, the exchange reloads used and the limit is
// tested again. With a limit of 100 and 90 used, 10 fits and 11 is refused, taking nothing.
bool SessionBudget::take(qint64 bytes)
{
    qint64 used = m_used.load(std::memory_order_relaxed);
    do {
        if (used + bytes > m_limit)
            return false;
    } while (!m_used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

qint64 sessionBytes(QStringView name, const vbscript::Value& value)
{
    return 2 * qint64(name.size()) + valueBytes(value);
}

vbscript::Status sessionHolds(qint64 bytes, qint64 limit)
{
    if (bytes > limit)
        return vbscript::raise(vbscript::errors::OutOfMemory,
                               QStringLiteral("Out of memory: a session holds at most %1 of values, and this one "
                                              "would hold %2.")
                                   .arg(bytesText(limit), bytesText(bytes)));
    return {};
}

SessionState::SessionState(qint32 number, int timeoutMinutes, std::shared_ptr<SessionBudget> budget, qint64 byteLimit)
    : m_number(number)
    , m_budget(std::move(budget))
    , m_byteLimit(byteLimit)
    , m_timeoutMinutes(timeoutMinutes)
{
}

// The bytes come back only when the last holder lets go: a session removed from the store while a
// page still uses it goes on counting until then.
SessionState::~SessionState()
{
    if (m_budget)
        m_budget->give(m_bytes);
}

vbscript::Value SessionState::value(QStringView name) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : m_values) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Both limits are checked before anything changes, so a refused value leaves the old one in place.
// Only the difference is charged: "cart" holding "ab" counts 8 + 4 = 12 bytes, and "abcd" in its
// place makes 16, so 4 more are taken. A value that replaces another keeps the name as first
// spelled. Without a budget no limit applies, though the bytes are still counted.
vbscript::Status SessionState::setValue(const QString& name, vbscript::Value value)
{
    std::lock_guard lock(m_mutex);
    auto existing = std::find_if(m_values.begin(), m_values.end(), [&name](const auto& item) {
        return item.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    const qint64 before = existing == m_values.end() ? 0 : sessionBytes(existing->first, existing->second);
    const qint64 after = sessionBytes(existing == m_values.end() ? QStringView(name) : existing->first, value);
    const qint64 growth = after - before;
    if (m_budget && growth > 0) {
        if (auto holds = sessionHolds(m_bytes + growth, m_byteLimit); !holds)
            return holds;
        if (!m_budget->take(growth))
            return vbscript::raise(vbscript::errors::OutOfMemory,
                                   QStringLiteral("Out of memory: the shoppers' sessions together hold as much as "
                                                  "the server keeps for them."));
    } else if (m_budget) {
        m_budget->give(-growth);
    }
    m_bytes += growth;
    if (existing != m_values.end())
        existing->second = std::move(value);
    else
        m_values.emplace_back(name, std::move(value));
    return {};
}

void SessionState::remove(QStringView name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_values, [this, name](const auto& item) {
        if (item.first.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        const qint64 bytes = sessionBytes(item.first, item.second);
        m_bytes -= bytes;
        if (m_budget)
            m_budget->give(bytes);
        return true;
    });
}

void SessionState::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_values.clear();
    // The whole count goes back in one sum, so it must be given before it is reset.
    if (m_budget)
        m_budget->give(m_bytes);
    m_bytes = 0;
}

QStringList SessionState::names() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const auto& item : m_values)
        names.append(item.first);
    return names;
}

int SessionState::timeoutMinutes() const
{
    std::lock_guard lock(m_mutex);
    return m_timeoutMinutes;
}

void SessionState::setTimeoutMinutes(int minutes)
{
    std::lock_guard lock(m_mutex);
    m_timeoutMinutes = minutes;
}

// SessionObject takes 0 to mean that the session has set no locale.
int SessionState::lcid() const
{
    std::lock_guard lock(m_mutex);
    return m_lcid;
}

void SessionState::setLcid(int lcid)
{
    std::lock_guard lock(m_mutex);
    m_lcid = lcid;
}

qint64 SessionState::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

// 128 bits from the system's generator as 32 hex digits. Each word is padded to eight, so 0x1F
// gives "0000001F" and the length never varies.
QString newSessionId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    id.reserve(32);
    for (const quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id.toUpper();
}

SessionStore::SessionStore(SessionLimits limits, Clock clock)
    : m_limits([&limits] {
        // At least one session must be allowed: with a cap of 0, create() would look for the
        // longest idle session in an empty list.
        limits.cap = std::max(1, limits.cap);
        return limits;
    }())
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , m_budget(std::make_shared<SessionBudget>(m_limits.allSessionsBytes))
{
}

// Exactly at the limit a session still lives: with 20 minutes it expires once more than 1,200,000
// ms have passed. This takes the session's lock while the store's is held, so code holding a
// session's lock must not call into the store.
bool SessionStore::expired(const Entry& entry, qint64 now) const
{
    return now - entry.lastUsed > qint64(entry.state->timeoutMinutes()) * kMinute;
}

// The caller holds the store's lock. The list position is stored in the entry, so the list is
// cleared first, while the entry still exists.
void SessionStore::erase(std::unordered_map<QString, Entry>::iterator entry)
{
    if (m_keepEnded)
        m_ended.push_back(entry->second.state);
    m_recent.erase(entry->second.recent);
    m_sessions.erase(entry);
}

void SessionStore::expireLocked(qint64 now)
{
    // Walks at most once in five seconds, as a walk costs time for each session. A clock set back
    // would otherwise stop the walks until it caught up, so an earlier time also starts one.
    if (now - m_lastExpiry < kExpiryInterval && now >= m_lastExpiry)
        return;
    m_lastExpiry = now;
    // Each session has a Timeout of its own, so every one is looked at, not only the longest idle.
    for (auto entry = m_sessions.begin(); entry != m_sessions.end();) {
        auto next = std::next(entry);
        if (expired(entry->second, now))
            erase(entry);
        entry = next;
    }
    std::erase_if(m_starts, [now](const auto& client) { return now - client.second.back() >= kMinute; });
}

void SessionStore::expire()
{
    const qint64 now = m_clock();
    std::lock_guard lock(m_mutex);
    expireLocked(now);
}

// Checks the time-out itself because the last walk may be seconds old. A hit counts as use and
// starts the idle time anew.
std::shared_ptr<SessionState> SessionStore::find(const QString& id)
{
    const qint64 now = m_clock();
    std::lock_guard lock(m_mutex);
    auto entry = m_sessions.find(id);
    if (entry == m_sessions.end())
        return nullptr;
    if (expired(entry->second, now)) {
        erase(entry);
        return nullptr;
    }
    entry->second.lastUsed = now;
    // Splicing moves the node without copying it, so the position stored in the entry stays valid.
    m_recent.splice(m_recent.begin(), m_recent, entry->second.recent);
    return entry->second.state;
}

// Counts over a sliding minute. With a limit of 3 and starts at 0, 10 and 20 s, a fourth is
// refused at 59 s and allowed at 60 s, when the first drops out. No address, or a limit of 0 or
// less, means no such limit.
bool SessionStore::clientMayStart(const QString& client, qint64 now)
{
    if (client.isEmpty() || m_limits.perClientPerMinute <= 0)
        return true;
    std::deque<qint64>& starts = m_starts[client];
    while (!starts.empty() && now - starts.front() >= kMinute)
        starts.pop_front();
    return qsizetype(starts.size()) < m_limits.perClientPerMinute;
}

// Called with and without the store's lock, hence the atomic counter.
qint32 SessionStore::takeNumber()
{
    return m_nextNumber.fetch_add(1, std::memory_order_relaxed);
}

std::expected<std::pair<QString, std::shared_ptr<SessionState>>, SessionRefusal>
SessionStore::create(const QString& client, qint32 number)
{
    const qint64 now = m_clock();
    QString id = newSessionId();
    std::lock_guard lock(m_mutex);
    expireLocked(now);
    if (!clientMayStart(client, now))
        return std::unexpected(SessionRefusal {
            SessionRefusal::Reason::TooManyFromClient,
            QStringLiteral("Too many visits were started from your address within a minute. Please try again in "
                           "a minute.")});
    // The list's last id is the longest idle, so if that one was used within the minute, so were
    // the others, and the newcomer is refused instead.
    if (qsizetype(m_sessions.size()) >= m_limits.cap) {
        auto oldest = m_sessions.find(m_recent.back());
        if (now - oldest->second.lastUsed <= kEvictableIdle)
            return std::unexpected(
                SessionRefusal {SessionRefusal::Reason::Full,
                                QStringLiteral("The shop is serving as many shoppers as it can just now. Please "
                                               "try again in a minute.")});
        erase(oldest);
    }
    // Recorded only once there is room, so a refused visit does not count against the client.
    if (!client.isEmpty() && m_limits.perClientPerMinute > 0)
        m_starts[client].push_back(now);
    while (m_sessions.contains(id))
        id = newSessionId();
    // A number other than 0 was already shown to the page as its SessionID and is used as it is.
    auto state = std::make_shared<SessionState>(number ? number : takeNumber(), m_limits.timeoutMinutes, m_budget,
                                                m_limits.sessionBytes);
    // The id goes into the list first, because the entry stores its position there.
    m_recent.push_front(id);
    m_sessions.emplace(id, Entry {state, now, m_recent.begin()});
    return std::pair {id, state};
}

void SessionStore::remove(const QString& id)
{
    std::lock_guard lock(m_mutex);
    if (auto entry = m_sessions.find(id); entry != m_sessions.end())
        erase(entry);
}

void SessionStore::endAll()
{
    std::lock_guard lock(m_mutex);
    // Longest idle first, as they would have expired.
    while (!m_recent.empty())
        erase(m_sessions.find(m_recent.back()));
}

// Turning this off also drops ended sessions that nobody has taken yet.
void SessionStore::keepEndedSessions(bool keep)
{
    std::lock_guard lock(m_mutex);
    m_keepEnded = keep;
    if (!keep)
        m_ended.clear();
}

// Hands each ended session over once. Its values, and their share of the budget, last until the
// caller releases it.
std::vector<std::shared_ptr<SessionState>> SessionStore::takeEnded()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_ended, {});
}

qsizetype SessionStore::size() const
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_sessions.size());
}

} // namespace kiv::asp
