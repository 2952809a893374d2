#pragma once

#include "applicationobject.h"
#include "asperrorobject.h"
#include "filefolderrule.h"
#include "globalasa.h"
#include "httpexchange.h"
#include "pagecache.h"
#include "sessionstore.h"
#include "watchdog.h"

#include <optional>
#include <shared_mutex>
#include <stop_token>
#include <thread>

namespace kiv::platform {
class Services;
}

namespace kiv::asp {

// What a server logs about a page that failed: the page asked for, where the error stood, and what it was.
struct PageFailure
{
    QString page; // the page asked for, from the site folder: "/storefront.asp"
    vbscript::ScriptError error; // file (an include's when it stood there), line, column, number, description
    QString category; // "Microsoft VBScript runtime error", "Microsoft VBScript compilation error",
                      // "Active Server Pages error"
    QString code; // "800a000d", "ASP 0126"
    // What the shopper is told of it beside the server's general sentence, or empty: that an order was not
    // recorded and nothing will be charged, when a component failed.
    QString notice;

    // One line for a log: "/basket.asp, line 3, column 1: Microsoft VBScript runtime error '800a000d': Type
    // mismatch (page /basket.asp)".
    QString logLine() const;
    // Where the error stood: "/basket.asp, line 3, column 1", or the file alone when it has no position.
    QString where() const;
};

struct PageOutcome
{
    HttpResponse response;
    std::optional<PageFailure> failure; // set when the page ended with an error (status 500)
};

// Runs the pages of one site folder: takes a parsed request, gives the response. It knows no sockets.
// run() may be called from many threads at once: compiled pages, sessions and the Application are shared
// and locked; each run has its own Request, Response, Server and store component instances.
//
// A script error gives status 500. A request from this machine (localClient) gets a page naming the
// file, line, column, error number and description; any other gets a sentence without details. The
// details are always in PageOutcome::failure for the server's log.
class PageHost final
{
public:
    static inline const QString kSessionCookie = QStringLiteral("ASPSESSIONID");

    // Its limits are the settings' "asp/…" keys, server/maxSessions and server/newSessionsPerMinute, as the
    // services hold them.
    PageHost(const platform::Services& services, const QString& siteFolder);
    // Ends the sessions and then the application, running global.asa's end events.
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    HttpResponse run(const HttpRequest& request);
    // A stop requested while the page runs ends it at its next statement, as its time-out would.
    PageOutcome execute(const HttpRequest& request, const std::stop_token& stop = {});

    // A session made ahead of a request, holding the values; its id goes into the request's cookie (empty
    // when the store is full).
    QString openSession(const QList<std::pair<QString, QString>>& values);

    const QString& siteFolder() const { return m_siteFolder; }
    SessionStore& sessions() { return m_sessions; }
    ApplicationState& application() { return m_application; }
    PageCache& cache() { return m_cache; }

    // How often a request looks whether global.asa changed (a look lists the site folder when the file's
    // name is not written in lower case).
    void setApplicationCheckInterval(std::chrono::milliseconds interval) { m_checkInterval = interval; }

private:
    struct Run;

    std::optional<QString> resolvePage(const HttpRequest& request) const;
    PageOutcome runPage(const HttpRequest& request, const QString& pageFile, const std::stop_token& stop);
    // Whether the application is started with global.asa as it is now; lookedAtLately: as it was at the
    // last look, when that was within the check interval.
    bool applicationCurrent(bool lookedAtLately);
    // Ends the application if it ran (its sessions first) and starts it with global.asa as it is now.
    void restartApplication();
    void endApplication();
    // Runs the end event of every session that ended since the last call.
    void endSessions();
    // Runs one of global.asa's events with the named objects.
    vbscript::Status runEvent(const vbscript::Program& program,
                              std::vector<std::pair<QString, std::shared_ptr<vbscript::Object>>> objects);
    std::shared_ptr<vbscript::Object> serverForEvent(Watchdog::Registration& watch);
    // What the components that touch files are made with: the site folder read only, the data folder.
    FileContext fileContext() const;

    const platform::Services& m_services;
    QString m_siteFolder;
    PageCache m_cache;
    SessionStore m_sessions;
    bool m_laxSessionCookie;
    ApplicationState m_application;
    Watchdog m_watchdog;
    // Pages run under it shared; a restart of the application (global.asa changed) waits for them alone.
    std::shared_mutex m_runLock;
    std::mutex m_checkMutex; // guards m_applicationFile, m_lastCheck and m_startFailure
    std::chrono::milliseconds m_checkInterval {1000};
    std::chrono::steady_clock::time_point m_lastCheck;
    bool m_started = false;
    ApplicationFile m_applicationFile;
    std::expected<ApplicationEvents, vbscript::ScriptError> m_events;
    std::optional<vbscript::ScriptError> m_startFailure; // Application_OnStart's, told to the first page
    // Drops expired sessions every few seconds, pages running or not, so that their memory goes with them.
    std::jthread m_expiry;
};

} // namespace kiv::asp
