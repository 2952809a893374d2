#include "hostfixture.h"

#include <QFile>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

// global.asa: the application's and the sessions' events, its declared objects, and a changed file.
using namespace kiv;

namespace {

// A component the events call to leave a trace that outlives the application's values: Note(text).
class Recorder final : public platform::AutomationObject
{
public:
    static QStringList& notes()
    {
        static QStringList all;
        return all;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    Result<platform::Reply> invoke(QStringView, QVariantList& arguments) override
    {
        std::lock_guard lock(mutex());
        notes().append(arguments.value(0).toString());
        return platform::Reply(QVariant());
    }
};

class GlobalAsa : public HostFixture
{
protected:
    GlobalAsa()
    {
        std::lock_guard lock(Recorder::mutex());
        Recorder::notes().clear();
    }

    void events(const QString& script) const
    {
        page(QStringLiteral("global.asa"),
             u"<script language=\"VBScript\" runat=\"server\">\r\n" + script + u"\r\n</script>\r\n");
    }

    void registerRecorder() const
    {
        services->objects().registerClass(QStringLiteral("Test.Recorder"), [](const platform::CreationContext&) {
            return std::make_unique<Recorder>();
        });
    }

    // The failure of a page of that text.
    asp::PageFailure failureOf(const QString& text)
    {
        page(QStringLiteral("p.asp"), text);
        const auto outcome = execute(request(QStringLiteral("p.asp")));
        EXPECT_TRUE(outcome.failure);
        return outcome.failure.value_or(asp::PageFailure {});
    }

    static QStringList notes()
    {
        std::lock_guard lock(Recorder::mutex());
        return Recorder::notes();
    }
};

TEST_F(GlobalAsa, ApplicationOnStartRunsOnceBeforeTheFirstPage)
{
    events(QStringLiteral("Sub Application_OnStart\r\nApplication(\"starts\") = Application(\"starts\") + 1\r\n"
                          "Application(\"first\") = Application(\"page\")\r\nEnd Sub"));
    page(QStringLiteral("p.asp"),
         QStringLiteral("<% Application(\"page\") = \"seen\" %><%= Application(\"starts\") %>|"
                        "[<%= Application(\"first\") %>]"));
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "1|[]");
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "1|[]");
}

// A session is made by the first value a page keeps in it, so Session_OnStart runs then, before that value
// is stored, and not for a visitor whose pages keep nothing.
TEST_F(GlobalAsa, SessionOnStartRunsWhenTheSessionIsMade)
{
    events(QStringLiteral("Sub Session_OnStart\r\nApplication(\"sessions\") = Application(\"sessions\") + 1\r\n"
                          "Session(\"greeting\") = \"hello \" & Request.QueryString(\"who\")\r\nEnd Sub"));
    page(QStringLiteral("look.asp"), QStringLiteral("[<%= Session(\"greeting\") %>]<%= Application(\"sessions\") %>"));
    page(QStringLiteral("keep.asp"),
         QStringLiteral("<% Session(\"basket\") = 1 %>[<%= Session(\"greeting\") %>]<%= Application(\"sessions\") %>"));
    Browser browser;
    EXPECT_EQ(bodyOf(get(QStringLiteral("look.asp"), "who=Zoe", &browser)), "[]");
    EXPECT_TRUE(browser.cookies.isEmpty());
    EXPECT_EQ(bodyOf(get(QStringLiteral("keep.asp"), "who=Zoe", &browser)), "[hello Zoe]1");
    EXPECT_EQ(bodyOf(get(QStringLiteral("keep.asp"), "who=Ann", &browser)), "[hello Zoe]1");
    Browser other;
    EXPECT_EQ(bodyOf(get(QStringLiteral("keep.asp"), "who=Ann", &other)), "[hello Ann]2");
}

TEST_F(GlobalAsa, SessionOnEndRunsWhenTheSessionIsAbandoned)
{
    events(QStringLiteral("Sub Session_OnEnd\r\nApplication(\"ended\") = Application(\"ended\") & Session(\"name\") "
                          "& \";\"\r\nEnd Sub"));
    page(QStringLiteral("quit.asp"),
         QStringLiteral("<% Session(\"name\") = Request.QueryString(\"n\")\r\n"
                        "Session.Abandon %>[<%= Application(\"ended\") %>]"));
    page(QStringLiteral("show.asp"), QStringLiteral("<%= Application(\"ended\") %>"));
    EXPECT_EQ(bodyOf(get(QStringLiteral("quit.asp"), "n=Zoe")), "[]");
    EXPECT_EQ(bodyOf(get(QStringLiteral("quit.asp"), "n=Ann")), "[Zoe;]");
    EXPECT_EQ(bodyOf(get(QStringLiteral("show.asp"))), "Zoe;Ann;");
}

// The server finishes, ends every session and the application, and starts again with the new file.
TEST_F(GlobalAsa, ChangedFileEndsSessionsAndApplicationAndStartsAgain)
{
    host->setApplicationCheckInterval(std::chrono::milliseconds(0));
    registerRecorder();
    events(QStringLiteral(
        "Sub Application_OnStart\r\nApplication(\"version\") = \"one\"\r\nEnd Sub\r\n"
        "Sub Session_OnEnd\r\nSet r = CreateObject(\"Test.Recorder\")\r\nr.Note \"session \" & Session(\"name\")\r\n"
        "End Sub\r\n"
        "Sub Application_OnEnd\r\nSet r = CreateObject(\"Test.Recorder\")\r\nr.Note \"application \" & "
        "Application(\"version\")\r\n"
        "End Sub"));
    page(QStringLiteral("p.asp"),
         QStringLiteral("<% If Request.QueryString(\"n\") <> \"\" Then Session(\"name\") = "
                        "Request.QueryString(\"n\")\r\nApplication(\"extra\") = "
                        "Application(\"extra\") & \"x\" %><%= Application(\"version\") %>|<%= "
                        "Application(\"extra\") %>|<%= Session(\"name\") %>"));
    Browser browser;
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"), "n=Zoe", &browser)), "one|x|Zoe");
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"), {}, &browser)), "one|xx|Zoe");
    events(QStringLiteral("Sub Application_OnStart\r\nApplication(\"version\") = \"two, longer\"\r\nEnd Sub"));
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"), {}, &browser)), "two, longer|x|");
    EXPECT_EQ(notes(), (QStringList {"session Zoe", "application one"}));
}

// A request looks for a changed file at most once an interval; a file that appears between two looks is
// found at the next one, which starts the application with it.
TEST_F(GlobalAsa, FileWrittenWhileTheSiteRunsStartsTheApplicationAgain)
{
    host->setApplicationCheckInterval(std::chrono::milliseconds(100));
    page(QStringLiteral("p.asp"), QStringLiteral("[<%= Application(\"v\") %>]"));
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "[]");
    events(QStringLiteral("Sub Application_OnStart\r\nApplication(\"v\") = \"new\"\r\nEnd Sub"));
    QThread::msleep(150);
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "[new]");
}

TEST_F(GlobalAsa, ApplicationOnEndRunsWhenTheHostStops)
{
    registerRecorder();
    events(QStringLiteral("Sub Application_OnEnd\r\nSet r = CreateObject(\"Test.Recorder\")\r\nr.Note \"end \" & "
                          "Application(\"n\")\r\nEnd Sub"));
    page(QStringLiteral("p.asp"), QStringLiteral("<% Application(\"n\") = 7 %>"));
    get(QStringLiteral("p.asp"));
    EXPECT_TRUE(notes().isEmpty());
    host.reset();
    EXPECT_EQ(notes(), QStringList {"end 7"});
}

TEST_F(GlobalAsa, ItsProceduresAreTheEventsAlone)
{
    events(QStringLiteral("Sub Helper\r\nEnd Sub\r\nSub Application_OnStart\r\nHelper\r\nEnd Sub"));
    const asp::PageFailure failure = failureOf(QStringLiteral("<% Helper %>"));
    EXPECT_EQ(failure.error.file, u"/p.asp");
    EXPECT_EQ(failure.error.number, 13);
}

TEST_F(GlobalAsa, ErrorInTheFileNamesItsLineAndColumn)
{
    events(QStringLiteral("Sub Application_OnStart\r\n  x = = 1\r\nEnd Sub"));
    const asp::PageFailure failure = failureOf(QStringLiteral("fine"));
    EXPECT_EQ(failure.error.file, u"/global.asa");
    EXPECT_EQ(failure.error.line, 3);
    EXPECT_GT(failure.error.column, 0);
    EXPECT_EQ(failure.category, u"Microsoft VBScript compilation error");
}

TEST_F(GlobalAsa, DeclaredObjectsAreTheScopesStaticObjects)
{
    page(QStringLiteral("global.asa"),
         QStringLiteral("<object runat=\"server\" scope=\"Session\" id=\"regions\" progid=\"Scripting.Dictionary\">"
                        "</object>\r\n<OBJECT RUNAT=Server SCOPE=Application ID=Pattern PROGID=\"VBScript.RegExp\">"
                        "</OBJECT>\r\n"));
    page(QStringLiteral("p.asp"),
         QStringLiteral(
             "<% Set regions = Session.StaticObjects(\"regions\")\r\nregions.Add \"CA\", \"California\" %><%= "
             "Session.StaticObjects.Count %>|<%= Session.StaticObjects.Key(1) %>|<%= "
             "Session.StaticObjects(\"Regions\")(\"CA\") %>|<%= Application.StaticObjects.Key(1) %>|<%= "
             "TypeName(Application.StaticObjects(1)) %>"));
    EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "1|regions|California|Pattern|IRegExp2");
}

TEST_F(GlobalAsa, IsNeverServed)
{
    events(QStringLiteral("Sub Application_OnStart\r\nEnd Sub"));
    EXPECT_EQ(get(QStringLiteral("global.asa")).status, 404);
    page(QStringLiteral("GLOBAL.ASA"), QStringLiteral("secret"));
    EXPECT_EQ(get(QStringLiteral("GLOBAL.ASA")).status, 404);
}

// Neither a page that executes it nor a link to it runs it as a page, which would send its text.
TEST_F(GlobalAsa, IsNeverRunAsAPage)
{
    page(QStringLiteral("global.asa"),
         QStringLiteral("<script language=\"VBScript\" runat=\"server\">\r\nSub "
                        "Application_OnStart\r\nEnd Sub\r\n</script>secret text"));
    ASSERT_TRUE(QFile::link(site.file(QStringLiteral("global.asa")), site.file(QStringLiteral("g.asp"))));
    const auto linked = get(QStringLiteral("g.asp"));
    EXPECT_EQ(linked.status, 404);
    EXPECT_EQ(bodyOf(linked).find("secret"), std::string::npos);
    for (const char* target : {"global.asa", "/GLOBAL.ASA", "./Global.asa", "g.asp"}) {
        page(QStringLiteral("p.asp"),
             QStringLiteral("<% On Error Resume Next\r\nServer.Execute \"%1\"\r\n"
                            "Response.Write \"|\" & (Err.Number <> 0) %>")
                 .arg(QString::fromLatin1(target)));
        EXPECT_EQ(bodyOf(get(QStringLiteral("p.asp"))), "|True") << target;
    }
}

} // namespace
