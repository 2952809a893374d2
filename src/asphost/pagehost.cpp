#include "pagehost.h"

#include "asperror.h"
#include "automationbridge.h"
#include "codepages.h"
#include "encoding.h"
#include "formparser.h"
#include "platform/services.h"
#include "requestobject.h"
#include "responseobject.h"
#include "serverobject.h"
#include "sessionobject.h"
#include "staticobjects.h"

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kiv::asp {

namespace {

QString sessionIdOf(const HttpRequest& request, const platform::CodePage& codePage)
{
    for (const RequestCookie& cookie : parseCookieHeader(joinedHeader(request, "Cookie"), codePage)) {
        if (cookie.name.compare(PageHost::kSessionCookie, Qt::CaseInsensitive) == 0)
            return cookie.value;
    }
    return {};
}

// Strict by default: a link or a form on another site then reaches the shop without the shopper's
// session, so it cannot act on the basket; the shop's own frames and redirects are same-site.
QByteArray sessionCookie(const QString& id, bool https, bool lax)
{
    QByteArray value = PageHost::kSessionCookie.toLatin1() + '=' + id.toLatin1() + "; path=/; HttpOnly";
    if (https)
        value += "; Secure";
    value += lax ? "; SameSite=Lax" : "; SameSite=Strict";
    return value;
}

SessionLimits sessionLimits(const platform::Settings& settings)
{
    return {.cap = settings.serverMaxSessions,
            .timeoutMinutes = settings.aspSessionTimeoutMinutes,
            .perClientPerMinute = settings.serverNewSessionsPerMinute,
            .sessionBytes = settings.aspSessionBytes,
            .allSessionsBytes = settings.aspAllSessionsBytes};
}

HttpResponse simplePage(int status, QByteArray reason, const QString& title, const QString& text)
{
    HttpResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html")});
    response.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("private")});
    response.body
        = (u"<html><head><title>" + htmlEncode(title) + u"</title></head><body>\r\n" + text + u"\r\n</body></html>\r\n")
              .toUtf8();
    return response;
}

// A page that needed a new session the store would not make: nothing of the page is sent.
HttpResponse refused(const SessionRefusal& refusal)
{
    const bool full = refusal.reason == SessionRefusal::Reason::Full;
    HttpResponse response = simplePage(
        full ? 503 : 429, full ? QByteArrayLiteral("Service Unavailable") : QByteArrayLiteral("Too Many Requests"),
        full ? QStringLiteral("Busy") : QStringLiteral("Too many visits"),
        u"<p>" + htmlEncode(refusal.sentence) + u"</p>");
    response.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("60")});
    return response;
}

HttpResponse notFound()
{
    return simplePage(404, QByteArrayLiteral("Not Found"), QStringLiteral("Not found"),
                      QStringLiteral("<p>The page cannot be found.</p>"));
}

// A component that failed is the store component that could not record a change, or would not take a
// checkout: the shopper must not think an order is placed.
QString noticeFor(const vbscript::ScriptError& error)
{
    if (error.number != kAutomationError)
        return {};
    return QStringLiteral("Your order was not recorded, and nothing will be charged. The shop could not record "
                          "this just now; please try again in a few minutes.");
}

HttpResponse errorPage(const PageFailure& failure, bool details)
{
    const QString notRecorded = failure.notice.isEmpty() ? QString() : u"<p>" + htmlEncode(failure.notice) + u"</p>";
    if (!details)
        return simplePage(500, QByteArrayLiteral("Internal Server Error"), QStringLiteral("Server error"),
                          !notRecorded.isEmpty()
                              ? notRecorded
                              : QStringLiteral("<p>An error occurred on the server while this page was being "
                                               "processed. Please tell the shop's owner.</p>"));
    return simplePage(500, QByteArrayLiteral("Internal Server Error"), QStringLiteral("Script error"),
                      notRecorded + u"<font face=\"Arial\" size=2>\r\n<p>" + htmlEncode(failure.category) + u" '"
                          + htmlEncode(failure.code) + u"'</p>\r\n<p>" + htmlEncode(failure.error.description)
                          + u"</p>\r\n<p>" + htmlEncode(failure.where()) + u"</p>\r\n</font>");
}

} // namespace

QString PageFailure::where() const
{
    QString text = error.file.isEmpty() ? page : error.file;
    if (error.hasPosition())
        text += u", line " + QString::number(error.line) + u", column " + QString::number(error.column);
    return text;
}

QString PageFailure::logLine() const
{
    return where() + u": " + category + u" '" + code + u"': " + error.description + u" (page " + page + u')';
}

PageHost::PageHost(const platform::Services& services, const QString& siteFolder)
    : m_services(services)
    , m_siteFolder(QDir::cleanPath(QFileInfo(siteFolder).absoluteFilePath()))
    , m_sessions(sessionLimits(services.settings()))
    , m_laxSessionCookie(services.settings().aspSessionCookieSameSite.compare(u"Lax", Qt::CaseInsensitive) == 0)
    , m_expiry([this](const std::stop_token& stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, stop, std::chrono::seconds(5), [] { return false; }) && !stop.stop_requested()) {
            const qint64 before = m_sessions.bytes();
            m_sessions.expire();
            {
                std::shared_lock running(m_runLock);
                endSessions();
            }
#ifdef __GLIBC__
            // The allocator keeps freed memory for the process; after many sessions went, it goes back to
            // the system, or a flood of them would leave the server at its peak for good.
            if (before - m_sessions.bytes() >= 4 * 1024 * 1024)
                malloc_trim(0);
#endif
        }
    })
{
}

HttpResponse PageHost::run(const HttpRequest& request)
{
    return execute(request).response;
}

QString PageHost::openSession(const QList<std::pair<QString, QString>>& values)
{
    auto created = m_sessions.create({});
    if (!created)
        return {};
    for (const auto& [name, value] : values)
        std::ignore = created->second->setValue(name, vbscript::Value(value));
    return created->first;
}

std::optional<QString> PageHost::resolvePage(const HttpRequest& request) const
{
    QString file = request.pageFile;
    if (file.isEmpty()) {
        auto mapped = mapPath(m_siteFolder, QStringLiteral("/"), request.path);
        if (!mapped)
            return std::nullopt;
        file = QDir::fromNativeSeparators(*mapped);
    }
    file = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // The page's links are resolved when it is compiled (each version of the file once); here the path
    // as written must name a file under the site folder.
    if (!file.startsWith(m_siteFolder + u'/') || !QFileInfo(file).isFile())
        return std::nullopt;
    if (isApplicationFile(file))
        return std::nullopt;
    return file;
}

PageOutcome PageHost::execute(const HttpRequest& request, const std::stop_token& stop)
{
    const auto pageFile = resolvePage(request);
    if (!pageFile)
        return {notFound(), std::nullopt};
    for (;;) {
        {
            std::shared_lock running(m_runLock);
            if (applicationCurrent(true))
                return runPage(request, *pageFile, stop);
        }
        // The pages running finish first; the next ones wait for the application to start again.
        std::unique_lock restarting(m_runLock);
        if (!applicationCurrent(false))
            restartApplication();
    }
}

bool PageHost::applicationCurrent(bool lookedAtLately)
{
    std::lock_guard lock(m_checkMutex);
    if (!m_started)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (lookedAtLately && now - m_lastCheck < m_checkInterval)
        return true;
    m_lastCheck = now;
    return currentApplicationFile(m_siteFolder) == m_applicationFile;
}

void PageHost::restartApplication()
{
    // A changed global.asa ends every session and the application before it is read again.
    if (m_started)
        endApplication();
    ApplicationFile file = currentApplicationFile(m_siteFolder);
    m_events = loadApplicationEvents(file, m_siteFolder, m_services.codePage());
    m_sessions.keepEndedSessions(m_events && m_events->sessionOnEnd);
    std::optional<vbscript::ScriptError> failure;
    if (m_events && m_events->applicationOnStart) {
        Watchdog::Registration watch(m_watchdog, m_services.settings().aspScriptTimeoutSeconds);
        auto application = std::make_shared<ApplicationObject>(m_application, watch.cancel());
        // Only the Application and the Server are there before any request.
        auto started = runEvent(
            *m_events->applicationOnStart,
            {{QStringLiteral("Application"), application}, {QStringLiteral("Server"), serverForEvent(watch)}});
        application->unlock();
        if (!started && !started.error().endOfPage)
            failure = started.error();
    }
    std::lock_guard lock(m_checkMutex);
    m_applicationFile = std::move(file);
    m_lastCheck = std::chrono::steady_clock::now();
    m_startFailure = std::move(failure);
    m_started = true;
}

void PageHost::endApplication()
{
    m_sessions.endAll();
    endSessions();
    if (m_events && m_events->applicationOnEnd) {
        Watchdog::Registration watch(m_watchdog, m_services.settings().aspScriptTimeoutSeconds);
        auto application = std::make_shared<ApplicationObject>(m_application, watch.cancel());
        std::ignore = runEvent(
            *m_events->applicationOnEnd,
            {{QStringLiteral("Application"), application}, {QStringLiteral("Server"), serverForEvent(watch)}});
        application->unlock();
    }
    m_application.values.removeAll();
    std::lock_guard lock(m_checkMutex);
    m_started = false;
}

PageHost::~PageHost()
{
    m_expiry.request_stop();
    if (m_expiry.joinable())
        m_expiry.join();
    std::unique_lock restarting(m_runLock);
    if (m_started)
        endApplication();
}

void PageHost::endSessions()
{
    std::vector<std::shared_ptr<SessionState>> ended = m_sessions.takeEnded();
    if (ended.empty() || !m_events || !m_events->sessionOnEnd)
        return;
    for (std::shared_ptr<SessionState>& state : ended) {
        Watchdog::Registration watch(m_watchdog, m_services.settings().aspScriptTimeoutSeconds);
        auto application = std::make_shared<ApplicationObject>(m_application, watch.cancel());
        // An end event has no request: the Session that ended, the Application and the Server.
        std::ignore = runEvent(*m_events->sessionOnEnd,
                               {{QStringLiteral("Session"), std::make_shared<SessionObject>(m_sessions, state)},
                                {QStringLiteral("Application"), application},
                                {QStringLiteral("Server"), serverForEvent(watch)}});
        application->unlock();
    }
}

std::shared_ptr<vbscript::Object> PageHost::serverForEvent(Watchdog::Registration& watch)
{
    return std::make_shared<ServerObject>(
        ServerObject::Context {m_services.objects(),
                               platform::CreationContext {platform::Role::Shopper, QString()},
                               m_services.codePage(),
                               m_siteFolder,
                               QStringLiteral("/global.asa"),
                               [&watch] { return watch.seconds(); },
                               [&watch](int seconds) { watch.setSeconds(seconds); },
                               {},
                               fileContext()});
}

FileContext PageHost::fileContext() const
{
    return FileContext {std::make_shared<const FolderRule>(m_siteFolder,
                                                           m_services.settings().effectivePageDataFolder(),
                                                           m_services.windowsDirectory()),
                        m_services.codePage()};
}

vbscript::Status PageHost::runEvent(const vbscript::Program& program,
                                    std::vector<std::pair<QString, std::shared_ptr<vbscript::Object>>> objects)
{
    vbscript::RunContext context;
    context.objects = std::move(objects);
    std::shared_ptr<vbscript::Object> server;
    for (const auto& [name, object] : context.objects) {
        if (name == u"Server")
            server = object;
    }
    context.createObject
        = [server](const QString& progId) { return static_cast<ServerObject&>(*server).createObject(progId); };
    context.limits.steps = m_services.settings().aspStepBudget;
    return vbscript::run(program, context);
}

PageOutcome PageHost::runPage(const HttpRequest& request, const QString& pageFile, const std::stop_token& stop)
{
    const QString virtualPath = siteName(pageFile, m_siteFolder);
    const auto fail = [&](vbscript::ScriptError error, const QString& newSession) {
        auto [category, code] = errorKind(error);
        const QString notice = noticeFor(error);
        PageFailure failure {virtualPath, std::move(error), category, code, notice};
        HttpResponse response = errorPage(failure, request.localClient);
        if (!newSession.isEmpty())
            response.headers.append(
                {QByteArrayLiteral("Set-Cookie"), sessionCookie(newSession, request.https, m_laxSessionCookie)});
        return PageOutcome {std::move(response), std::move(failure)};
    };
    if (!m_events)
        return fail(m_events.error(), {});
    {
        std::lock_guard lock(m_checkMutex);
        if (m_startFailure)
            return fail(*std::exchange(m_startFailure, std::nullopt), {});
    }
    const ApplicationEvents& events = *m_events;

    const platform::CodePage& ansi = m_services.codePage();
    auto page = m_cache.page(pageFile, m_siteFolder, ansi);
    if (!page && page.error().number == errors::DisallowedParentPath && !page.error().hasPosition())
        return {notFound(), std::nullopt};
    if (!page)
        return fail(page.error(), {});
    const CompiledPage& compiled = **page;
    const platform::CodePage& codePage = compiled.codePage ? *compiled.codePage : ansi;
    const int lcid = compiled.directive.lcid ? compiled.directive.lcid : ResponseObject::kServerLcid;

    Watchdog::Registration watch(m_watchdog, m_services.settings().aspScriptTimeoutSeconds);
    std::stop_callback stopping(stop, [&watch] { watch.cancelNow(); });
    auto requestObject
        = std::make_shared<RequestObject>(request, RequestSite {m_siteFolder, pageFile, virtualPath}, codePage);
    // One LCID for the run: the directive's or the server's, then the session's, as Response.LCID,
    // Session.LCID and SetLocale set it; the language's formatting reads it at each use.
    auto locale = std::make_shared<qint32>(lcid);
    auto response = std::make_shared<ResponseObject>(compiled.blocks, codePage, locale);
    auto session = std::make_shared<SessionObject>(m_sessions, sessionIdOf(request, ansi), request.remoteAddress,
                                                   compiled.directive.enableSession);
    session->setLocale(locale, codePageNumber(codePage.name()));
    auto application = std::make_shared<ApplicationObject>(m_application, watch.cancel());
    vbscript::RunContext context;
    context.locale = locale;
    int executeDepth = 0;
    // Server.Execute and Transfer run another page of the site with this run's objects and output.
    const auto executePage = [&](const QString& path) -> vbscript::Status {
        constexpr int kMaxExecuteDepth = 16;
        const QString target = path.section(u'?', 0, 0);
        auto mapped = mapPath(m_siteFolder, virtualPath, target);
        const QString file = mapped ? QDir::fromNativeSeparators(*mapped) : QString();
        if (!mapped || !QFileInfo(file).isFile() || !isInsideFolder(file, m_siteFolder) || isApplicationFile(file))
            return aspError(errors::ServerExecuteFailed,
                            QStringLiteral("Server.Execute Error: the page “%1” cannot be found.").arg(path));
        if (executeDepth >= kMaxExecuteDepth)
            return aspError(errors::ServerExecuteFailed,
                            QStringLiteral("Server.Execute Error: pages execute each other too deep."));
        auto other = m_cache.page(file, m_siteFolder, ansi);
        if (!other)
            return std::unexpected(other.error());
        ++executeDepth;
        const QStringList* blocks = response->useBlocks(&(*other)->blocks);
        vbscript::Status ran = vbscript::run(*(*other)->program, context);
        response->useBlocks(blocks);
        --executeDepth;
        if (ran && response->ended())
            return std::unexpected(vbscript::ScriptError::endPage());
        return ran;
    };
    // A page acts for a shopper, whatever it asks for: no page can make a component in the merchant's role.
    auto server = std::make_shared<ServerObject>(ServerObject::Context {
        m_services.objects(), platform::CreationContext {platform::Role::Shopper, request.remoteAddress}, codePage,
        m_siteFolder, virtualPath, [&watch] { return watch.seconds(); },
        [&watch](int seconds) { watch.setSeconds(seconds); }, executePage, fileContext()});
    const auto create = [server](const QString& progId) { return server->createObject(progId); };
    if (!events.objects.empty()) {
        session->setStaticObjects(std::make_shared<StaticObjects>(declaredFor(events.objects, false), create));
        application->setStaticObjects(std::make_shared<StaticObjects>(declaredFor(events.objects, true), create));
    }

    context.objects = {
        {QStringLiteral("Request"), requestObject}, {QStringLiteral("Response"), response},
        {QStringLiteral("Session"), session},       {QStringLiteral("Application"), application},
        {QStringLiteral("Server"), server},
    };
    context.createObject = create;
    context.limits.steps = m_services.settings().aspStepBudget;
    context.cancel = watch.cancel();
    if (events.sessionOnStart) {
        // Every object of the page is there when the session starts, as the page made it.
        session->onStart([&context, &events] { return vbscript::run(*events.sessionOnStart, context); });
    }

    vbscript::Status status = vbscript::run(*compiled.program, context);
    application->unlock();
    session->finish();
    // The objects a page made may still hold the run's objects; drop them with the run.
    context.objects.clear();
    context.createObject = nullptr;
    session->onStart({});
    endSessions();

    if (session->refusal())
        return {refused(*session->refusal()), std::nullopt};
    if (!status && !status.error().endOfPage) {
        // An error of a page this one executed is reported where it stood in that page.
        const auto& inner = server->lastError();
        if (inner && inner->number == status.error().number && inner->description == status.error().description)
            return fail(*inner, session->newId());
        return fail(status.error(), session->newId());
    }

    const int chosen = response->chosenCodePage();
    std::optional<platform::CodePage> chosenCodePage;
    if (chosen && codePageName(chosen))
        chosenCodePage.emplace(*codePageName(chosen));
    HttpResponse http = response->toHttp(chosenCodePage ? *chosenCodePage : codePage);
    if (!session->newId().isEmpty())
        http.headers.append(
            {QByteArrayLiteral("Set-Cookie"), sessionCookie(session->newId(), request.https, m_laxSessionCookie)});
    return {std::move(http), std::nullopt};
}

} // namespace kiv::asp
