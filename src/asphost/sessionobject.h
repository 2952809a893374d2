#pragma once

#include "contents.h"

#include <functional>
#include <optional>

namespace kiv::asp {

// The Session object of one page run. The session is looked up by the id the browser's cookie sent; a
// new one is made only when the page first stores a value other than Empty or "" in it, and is sent back
// in a new session cookie. Until then nothing is kept for the browser: Timeout and SessionID are the
// ones the session will have.
class SessionObject final : public vbscript::Object
{
public:
    // client: the address the request came from, whose new sessions the store counts.
    SessionObject(SessionStore& store, QString requestedId, QString client, bool enabled);
    // The Session of a session that ended, as its end event sees it.
    SessionObject(SessionStore& store, std::shared_ptr<SessionState> ended);

    // Runs when this run makes the session, before the value that made it is stored (global.asa's
    // Session_OnStart); its failure is the page's.
    void onStart(std::function<vbscript::Status()> started) { m_started = std::move(started); }
    void setStaticObjects(std::shared_ptr<vbscript::Object> objects) { m_staticObjects = std::move(objects); }
    // locale: the run's LCID cell, holding the page's LCID (its directive's, or the server's); codePage: the
    // page's. A session whose earlier page set Session.LCID puts that into the cell now, and setting
    // Session.LCID sets the cell too.
    void setLocale(std::shared_ptr<qint32> locale, int codePage);

    QString typeName() const override { return QStringLiteral("ISessionObject"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    // The id of a session this run made (for its cookie); empty when it made none.
    const QString& newId() const { return m_newId; }
    bool abandoned() const { return m_abandoned; }
    // Why the store made no session the page needed; the page's output is then not sent.
    const std::optional<SessionRefusal>& refusal() const { return m_refusal; }
    // Ends the run's use of the session: an abandoned one is dropped now.
    void finish();

private:
    // The browser's session, or null while it has none.
    SessionState* existing();
    // The session, made now when the browser has none and the first value fits in one.
    Result<SessionState*> made(QStringView name, const Value& value);

    SessionStore& m_store;
    QString m_id;
    QString m_newId;
    QString m_client;
    bool m_enabled;
    bool m_looked = false;
    bool m_abandoned = false;
    int m_timeoutMinutes; // of a session not made yet
    qint32 m_number = 0; // a SessionID read before the session was made
    int m_lcid = 2048; // of a session that set none
    std::shared_ptr<qint32> m_locale;
    int m_codePage = 0;
    std::function<vbscript::Status()> m_started;
    std::shared_ptr<vbscript::Object> m_staticObjects;
    std::optional<SessionRefusal> m_refusal;
    std::shared_ptr<SessionState> m_state;
    std::shared_ptr<ContentsObject> m_contents;
};

} // namespace kiv::asp
