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

std::pair<QString, QString> errorKind(const vbscript::ScriptError& error)
{
    // a page the host stopped for its time-out is the server's "Script timed out"
    const int number = error.number == vbscript::errors::Cancelled ? errors::ScriptTimedOut : error.number;
    if (number >= kAspErrorBase && number < 2 * kAspErrorBase)
        return {QStringLiteral("Active Server Pages error"),
                QStringLiteral("ASP %1").arg(number - kAspErrorBase, 4, 10, QLatin1Char('0'))};
    return {error.compile ? QStringLiteral("Microsoft VBScript compilation error")
                          : QStringLiteral("Microsoft VBScript runtime error"),
            QStringLiteral("800a%1").arg(error.number & 0xFFFF, 4, 16, QLatin1Char('0'))};
}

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
    return file;
}

PageOutcome PageHost::execute(const HttpRequest& request, const std::stop_token& stop)
{
    const auto pageFile = resolvePage(request);
    if (!pageFile)
        return {notFound(), std::nullopt};
    const QString virtualPath = siteName(*pageFile, m_siteFolder);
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

    const platform::CodePage& ansi = m_services.codePage();
    auto page = m_cache.page(*pageFile, m_siteFolder, ansi);
    if (!page && page.error().number == errors::DisallowedParentPath && !page.error().hasPosition())
        return {notFound(), std::nullopt};
    if (!page)
        return fail(page.error(), {});
    const CompiledPage& compiled = **page;
    const platform::CodePage& codePage = compiled.codePage ? *compiled.codePage : ansi;

    Watchdog::Registration watch(m_watchdog, m_services.settings().aspScriptTimeoutSeconds);
    std::stop_callback stopping(stop, [&watch] { watch.cancelNow(); });
    auto requestObject
        = std::make_shared<RequestObject>(request, RequestSite {m_siteFolder, *pageFile, virtualPath}, codePage);
    auto response = std::make_shared<ResponseObject>(compiled.blocks, codePage);
    auto session = std::make_shared<SessionObject>(m_sessions, sessionIdOf(request, ansi), request.remoteAddress,
                                                   compiled.directive.enableSession);
    auto application = std::make_shared<ApplicationObject>(m_application, watch.cancel());
    // A page acts for a shopper, whatever it asks for: no page can make a component in the merchant's role.
    auto server = std::make_shared<ServerObject>(ServerObject::Context {
        m_services.objects(), platform::CreationContext {platform::Role::Shopper, request.remoteAddress}, codePage,
        m_siteFolder, virtualPath, [&watch] { return watch.seconds(); },
        [&watch](int seconds) { watch.setSeconds(seconds); },
        FileContext {std::make_shared<const FolderRule>(m_siteFolder, m_services.settings().effectivePageDataFolder(),
                                                        m_services.windowsDirectory()),
                     ansi}});

    vbscript::RunContext context;
    context.objects = {
        {QStringLiteral("Request"), requestObject}, {QStringLiteral("Response"), response},
        {QStringLiteral("Session"), session},       {QStringLiteral("Application"), application},
        {QStringLiteral("Server"), server},
    };
    context.createObject = [server](const QString& progId) { return server->createObject(progId); };
    context.limits.steps = m_services.settings().aspStepBudget;
    context.cancel = watch.cancel();

    const vbscript::Status status = vbscript::run(*compiled.program, context);
    application->unlock();
    session->finish();
    // The objects a page made may still hold the run's objects; drop them with the run.
    context.objects.clear();
    context.createObject = nullptr;

    if (session->refusal())
        return {refused(*session->refusal()), std::nullopt};
    if (!status && !status.error().endOfPage)
        return fail(status.error(), session->newId());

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
