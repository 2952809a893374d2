/*
 * Gives one page run its view of a session that may not exist yet. Reads go through existing(),
 * which asks the store at most once; a stored value or an LCID goes through made(), which creates
 * the session when there is none. Timeout and SessionID set or read before that wait in this
 * object and are handed over at creation. The host calls setLocale() before the page runs and
 * finish() after it, when an abandoned session is dropped.
 */
#include "sessionobject.h"

#include "staticobjects.h"

namespace kiv::asp {

SessionObject::SessionObject(SessionStore& store, QString requestedId, QString client, bool enabled)
    : m_store(store)
    , m_id(std::move(requestedId))
    , m_client(std::move(client))
    , m_enabled(enabled)
    , m_timeoutMinutes(store.limits().timeoutMinutes)
    , m_contents(std::make_shared<ContentsObject>(
          [this] { return existing(); }, [this](QStringView name, const Value& value) { return made(name, value); }))
{
}

// Marked as looked up with no id, so the store is never searched for it. The state is held here
// directly, because the store has already let go of the session.
SessionObject::SessionObject(SessionStore& store, std::shared_ptr<SessionState> ended)
    : SessionObject(store, QString(), QString(), true)
{
    m_state = std::move(ended);
    m_looked = true;
    m_timeoutMinutes = m_state->timeoutMinutes();
}

// An unsuccessful search is remembered too, so the run does not ask again. The shared pointer
// keeps the values usable to the end of the page even if the store drops the session meanwhile.
SessionState* SessionObject::existing()
{
    if (!m_state && !m_looked && !m_id.isEmpty())
        m_state = m_store.find(m_id);
    m_looked = true;
    return m_state.get();
}

Result<SessionState*> SessionObject::made(QStringView name, const Value& value)
{
    if (SessionState* state = existing())
        return state;
    // A value too large for any session starts none, so it neither counts against the client nor pushes
    // out another shopper's session.
    if (auto holds = sessionHolds(sessionBytes(name, value), m_store.limits().sessionBytes); !holds)
        return vbscript::propagate(holds);
    // An id the store does not know is never taken over: the browser gets a new one.
    auto created = m_store.create(m_client, m_number);
    if (!created) {
        // Kept beside the script error so that the host still learns the reason if the page itself
        // handles the error.
        m_refusal = created.error();
        return vbscript::raise(vbscript::errors::OutOfMemory, u"Out of memory: " + created.error().sentence);
    }
    // The state is in place before the start handler runs, so a value that handler stores finds
    // this session instead of making another. If the handler fails, the session stays but the
    // page's value is not stored.
    m_id = m_newId = created->first;
    m_state = std::move(created->second);
    m_state->setTimeoutMinutes(m_timeoutMinutes);
    if (m_started) {
        if (auto started = m_started(); !started)
            return vbscript::propagate(started);
    }
    return m_state.get();
}

// Needs a cell, not null. m_lcid keeps the page's own locale before a session's overrides it: with
// 1033 from the page and 1031 from the session, the cell ends at 1031 and m_lcid at 1033.
void SessionObject::setLocale(std::shared_ptr<qint32> locale, int codePage)
{
    m_locale = std::move(locale);
    m_lcid = *m_locale;
    m_codePage = codePage;
    if (!m_enabled)
        return;
    if (const SessionState* state = existing(); state && state->lcid())
        *m_locale = state->lcid();
}

void SessionObject::finish()
{
    if (m_abandoned && m_state)
        m_store.remove(m_id);
}

Result<Value> SessionObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    if (!m_enabled)
        return aspError(errors::SessionStateDisabled,
                        QStringLiteral("Session state is turned off for this page (EnableSessionState=False)."));
    const bool assigning = isAssigning(kind);
    // Comes first, so a name that contentsMember() answers never reaches the members below.
    if (auto answer = contentsMember(m_contents, name, kind, args, assigned))
        return std::move(*answer);
    SessionState* state = existing();
    if (isMember(name, u"Timeout")) {
        if (!args.empty())
            return wrongArguments();
        if (!assigning)
            return Value(state ? state->timeoutMinutes() : m_timeoutMinutes);
        auto minutes = longOf(*assigned);
        if (!minutes)
            return vbscript::propagate(minutes);
        if (*minutes < 1 || *minutes > 1440)
            return vbscript::raise(vbscript::errors::InvalidCall);
        // Kept here even when a session exists; without one, made() passes it on to the session it
        // creates.
        m_timeoutMinutes = *minutes;
        if (state)
            state->setTimeoutMinutes(*minutes);
        return Value();
    }
    if (isMember(name, u"LCID")) {
        if (!args.empty())
            return wrongArguments();
        if (!assigning)
            return Value(state && state->lcid() ? state->lcid() : m_lcid);
        auto number = longOf(*assigned);
        if (!number)
            return vbscript::propagate(number);
        if (*number <= 0)
            return vbscript::raise(vbscript::errors::InvalidCall);
        // The session keeps it for its later pages, so setting it makes the session as a stored value does.
        auto kept = made(u"LCID", Value(*number));
        if (!kept)
            return vbscript::propagate(kept);
        (*kept)->setLcid(*number);
        if (m_locale)
            *m_locale = *number;
        return Value();
    }
    if (isMember(name, u"CodePage")) {
        if (!args.empty())
            return wrongArguments();
        if (!assigning)
            return Value(m_codePage);
        auto number = longOf(*assigned);
        if (!number)
            return vbscript::propagate(number);
        if (*number < 0)
            return vbscript::raise(vbscript::errors::InvalidCall);
        m_codePage = *number;
        return Value();
    }
    if (isMember(name, u"StaticObjects")) {
        if (assigning)
            return unsupported();
        if (!m_staticObjects) // global.asa declares none
            m_staticObjects = std::make_shared<StaticObjects>(std::vector<DeclaredObject>(), nullptr);
        if (args.empty())
            return Value(m_staticObjects);
        return m_staticObjects->invoke(QString(), InvokeKind::Get, args, nullptr);
    }
    if (assigning)
        return unsupported();
    if (isMember(name, u"SessionID")) {
        // Reserved once and later given to the store, so the number a page has shown stays the
        // same when the session is made.
        if (!state && !m_number)
            m_number = m_store.takeNumber();
        return Value(int(state ? state->number() : m_number));
    }
    if (isMember(name, u"Abandon")) {
        if (!args.empty())
            return wrongArguments();
        // The values stay readable for the rest of this page; the session ends when the page does.
        m_abandoned = true;
        return Value();
    }
    return unsupported();
}

Result<std::vector<Value>> SessionObject::enumerate()
{
    return m_contents->enumerate();
}

} // namespace kiv::asp
