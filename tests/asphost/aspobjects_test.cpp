#include "hostfixture.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

// The ASP objects member by member, each row a page of the site run once; the cases follow the objects'
// published examples and rules.
using namespace kiv;

namespace {

struct ObjectCase
{
    const char* name;
    const char* page; // the text of /shop/case.asp
    const char* output;
    bool post = false; // a POST of the form x=1&x=2&y=z rather than a GET
    const char* other = ""; // the text of /shop/other.asp, which the page may execute
};

class ObjectTable : public HostFixture, public ::testing::WithParamInterface<ObjectCase>
{
protected:
    // GET /shop/case.asp?a=1&a=2&b=x from 192.0.2.7 to shop.example:8080 over HTTP/1.0, with a header
    // sent twice.
    asp::PageOutcome runCase()
    {
        const ObjectCase& row = GetParam();
        page(QStringLiteral("shop/case.asp"), QString::fromUtf8(row.page));
        if (*row.other)
            page(QStringLiteral("shop/other.asp"), QString::fromUtf8(row.other));
        asp::HttpRequest request = this->request(QStringLiteral("shop/case.asp"), "a=1&a=2&b=x");
        request.remoteAddress = QStringLiteral("192.0.2.7");
        request.localAddress = QStringLiteral("192.0.2.1");
        request.serverName = QStringLiteral("shop.example");
        request.serverPort = 8080;
        request.protocol = "HTTP/1.0";
        request.headers.append({QByteArrayLiteral("Host"), QByteArrayLiteral("shop.example:8080")});
        request.headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Tester/1.0")});
        request.headers.append({QByteArrayLiteral("X-Custom-Thing"), QByteArrayLiteral("v1")});
        request.headers.append({QByteArrayLiteral("X-Custom-Thing"), QByteArrayLiteral("v2")});
        if (row.post)
            request = formPost(request, {{"x", "1"}, {"x", "2"}, {"y", "z"}});
        return execute(request);
    }
};

TEST_P(ObjectTable, PageWritesWhatTheObjectsAnswer)
{
    const auto outcome = runCase();
    ASSERT_FALSE(outcome.failure) << outcome.failure->logLine().toStdString();
    EXPECT_EQ(bodyOf(outcome.response), GetParam().output);
}

#define SV(name) "<%= Request.ServerVariables(\"" name "\") %>"

INSTANTIATE_TEST_SUITE_P(
    Request, ObjectTable,
    ::testing::Values(
        ObjectCase {"requestMethodAndQuery", SV("REQUEST_METHOD") "|" SV("QUERY_STRING"), "GET|a=1&a=2&b=x"},
        ObjectCase {"scriptNamePathInfoUrl", SV("SCRIPT_NAME") "|" SV("PATH_INFO") "|" SV("URL"),
                    "/shop/case.asp|/shop/case.asp|/shop/case.asp"},
        ObjectCase {"serverNamePortHttps",
                    SV("SERVER_NAME") "|" SV("SERVER_PORT") "|" SV("HTTPS") "|" SV("SERVER_PORT_SECURE"),
                    "shop.example|8080|off|0"},
        ObjectCase {"remoteAndLocalAddress", SV("REMOTE_ADDR") "|" SV("REMOTE_HOST") "|" SV("LOCAL_ADDR"),
                    "192.0.2.7|192.0.2.7|192.0.2.1"},
        ObjectCase {"protocolAndSoftware",
                    SV("SERVER_PROTOCOL") "|<%= Len(Request.ServerVariables(\"SERVER_SOFTWARE\")) > 0 %>",
                    "HTTP/1.0|True"},
        ObjectCase {"everyHeaderAsHttpName", SV("HTTP_HOST") "|" SV("HTTP_USER_AGENT") "|" SV("HTTP_X_CUSTOM_THING"),
                    "shop.example:8080|Tester/1.0|v1, v2"},
        ObjectCase {"headerSentTwiceHasTwoValues",
                    "<%= Request.ServerVariables(\"HTTP_X_CUSTOM_THING\").Count %>|<%= "
                    "Request.ServerVariables(\"HTTP_X_CUSTOM_THING\")(2) %>",
                    "2|v2"},
        ObjectCase {"allHttpAndAllRaw",
                    "<%= InStr(Request.ServerVariables(\"ALL_HTTP\"), \"HTTP_USER_AGENT:Tester/1.0\") > 0 %>|<%= "
                    "InStr(Request.ServerVariables(\"ALL_RAW\"), \"User-Agent: Tester/1.0\") > 0 %>",
                    "True|True"},
        ObjectCase {"contentTypeAndLengthOfAPost", SV("CONTENT_TYPE") "|" SV("CONTENT_LENGTH"),
                    "application/x-www-form-urlencoded|11", true},
        ObjectCase {"namesWithoutCase", SV("request_method") "|" SV("Http_User_Agent"), "GET|Tester/1.0"},
        ObjectCase {"unknownNameIsEmptyText",
                    "<%= Request.ServerVariables(\"NO_SUCH_NAME\") = \"\" %>|<%= "
                    "Request.ServerVariables(\"NO_SUCH_NAME\").Count %>",
                    "True|0"},
        ObjectCase {"formValuesByIndexAndCount",
                    "<%= Request.Form(\"x\") %>|<%= Request.Form(\"x\")(2) %>|<%= Request.Form(\"x\").Count %>|<%= "
                    "Request.Form.Count %>|<%= Request.Form.Key(2) %>",
                    "1, 2|2|2|2|y", true},
        ObjectCase {"forEachOverOneNamesValues", "<% For Each v In Request.QueryString(\"a\") %>[<%= v %>]<% Next %>",
                    "[1][2]"},
        ObjectCase {"missingNameCountsNone", "<%= Request.QueryString(\"none\").Count %>", "0"},
        ObjectCase {"missingFormItemIsEmpty",
                    "<%= IsEmpty(Request.Form(\"none\")) %>|<%= Request.Form(\"none\").Count %>|<%= "
                    "IsEmpty(Request.Form(\"y\")) %>",
                    "True|0|False", true},
        ObjectCase {"missingQueryItemIsEmpty",
                    "<%= IsEmpty(Request.QueryString(\"none\")) %>|<%= IsEmpty(Request.QueryString(\"a\")) %>",
                    "True|False"},
        ObjectCase {"objectWithoutDefaultIsNotEmpty", "<%= IsEmpty(Server) %>|<%= IsEmpty(Request.Form) %>",
                    "False|False"}),
    rowName<ObjectCase>);

INSTANTIATE_TEST_SUITE_P(
    Response, ObjectTable,
    ::testing::Values(
        ObjectCase {"clearAfterFlushKeepsWhatWasSent", "before<% Response.Flush %>after<% Response.Clear %>end",
                    "beforeend"},
        ObjectCase {"addHeaderAfterFlushIsAnError",
                    "a<% Response.Flush\r\nOn Error Resume Next\r\nResponse.AddHeader \"X-Late\", \"1\"\r\n"
                    "Response.Write Err.Number <> 0 %>",
                    "aTrue"},
        ObjectCase {"statusAfterFlushIsAnError",
                    "<% Response.Flush\r\nOn Error Resume Next\r\nResponse.Status = \"404 Not Found\"\r\n"
                    "Response.Write (Err.Number <> 0) & \" \" & Response.Status %>",
                    "True 200 OK"},
        ObjectCase {"clearWithoutBufferingIsAnError",
                    "<% Response.Buffer = False\r\nOn Error Resume Next\r\nResponse.Clear\r\nResponse.Write Err.Number "
                    "<> 0 %>",
                    "True"},
        ObjectCase {"flushWithoutBufferingIsAnError",
                    "<% Response.Buffer = False\r\nOn Error Resume Next\r\nResponse.Flush\r\nResponse.Write Err.Number "
                    "<> 0 %>",
                    "True"},
        ObjectCase {"endStopsThePage", "a<% Response.End %>b", "a"},
        ObjectCase {"propertiesReadBack",
                    "<% Response.ContentType = \"text/plain\"\r\nResponse.Charset = \"ISO-8859-1\"\r\n"
                    "Response.CacheControl = \"no-cache\"\r\nResponse.Expires = 5 %><%= Response.ContentType %>|<%= "
                    "Response.Charset %>|<%= Response.CacheControl %>|<%= Response.Expires %>|<%= Response.Buffer %>",
                    "text/plain|ISO-8859-1|no-cache|5|True"},
        ObjectCase {"isClientConnected", "<%= Response.IsClientConnected %>", "True"},
        ObjectCase {"lcidOfTheServerThenSet", "<%= Response.LCID %>|<% Response.LCID = 1036 %><%= Response.LCID %>",
                    "2048|1036"},
        ObjectCase {"lcidOfTheDirective", "<%@ LCID=1031 %><%= Response.LCID %>|<%= Session.LCID %>", "1031|1031"},
        ObjectCase {"formatsFollowResponseLcid",
                    "<% Response.LCID = 1031 %><%= Left(FormatCurrency(1234.5), 8) %>|<%= FormatNumber(1234.5) %>|<%= "
                    "CStr(DateSerial(1999, 12, 31)) %>|<%= 1.5 %>",
                    "1.234,50|1.234,50|31.12.1999|1,5"},
        ObjectCase {"formatsFollowTheDirective", "<%@ LCID=1031 %><%= FormatNumber(1234.5) %>|<%= GetLocale() %>",
                    "1.234,50|1031"},
        ObjectCase {"setLocaleReadBackByResponse", "<% SetLocale 1036 %><%= Response.LCID %>", "1036"},
        ObjectCase {"lcidSetAgainWithinThePage",
                    "<% Response.LCID = 1031\r\nkept = Response.LCID\r\nResponse.LCID = 1033\r\nx = "
                    "FormatNumber(1.5)\r\nResponse.LCID = kept %><%= x %>|<%= FormatNumber(1.5) %>",
                    "1.50|1,50"},
        ObjectCase {"sessionLcidFormatsThisPage",
                    "<% Session.LCID = 1031 %><%= FormatNumber(1.5) %>|<%= Response.LCID %>|<%= GetLocale() %>",
                    "1,50|1031|1031"}),
    rowName<ObjectCase>);

INSTANTIATE_TEST_SUITE_P(
    Server, ObjectTable,
    ::testing::Values(
        ObjectCase {"htmlEncode", "<%= Server.HTMLEncode(\"The paragraph tag: <P>\") %>",
                    "The paragraph tag: &lt;P&gt;"},
        ObjectCase {"urlEncode", "<%= Server.URLEncode(\"http://www.example.com/a b\") %>",
                    "http%3A%2F%2Fwww%2Eexample%2Ecom%2Fa+b"},
        ObjectCase {"executeReturnsToTheCaller",
                    "<% Response.Write \"I am in File 1!<br>\"\r\nServer.Execute(\"other.asp\")\r\n"
                    "Response.Write \"I am back in File 1!\" %>",
                    "I am in File 1!<br>I am in File 2!<br>I am back in File 1!", false,
                    "<% Response.Write \"I am in File 2!<br>\" %>"},
        ObjectCase {"executedPageWritesItsOwnText", "[<% Server.Execute \"/shop/other.asp\" %>]", "[one two]", false,
                    "one <%= \"two\" %>"},
        ObjectCase {"executedPageSharesRequestNotVariables", "<% x = 5\r\nServer.Execute \"other.asp\" %>|<%= x %>",
                    "x=[]|5", false, "<%= Request.QueryString(\"b\") %>=[<%= x %>]"},
        ObjectCase {"transferNeverReturns", "a<% Server.Transfer \"other.asp\" %>b", "ac", false, "c"},
        ObjectCase {"endInAnExecutedPageEndsTheCaller", "a<% Server.Execute \"other.asp\" %>b", "ac", false,
                    "c<% Response.End %>d"},
        ObjectCase {"getLastErrorWithoutAnError",
                    "<% Set e = Server.GetLastError() %><%= e.Number %>|<%= e.ASPCode = \"\" %>|<%= e.Line %>",
                    "0|True|0"},
        ObjectCase {"getLastErrorOfAnExecutedPage",
                    "<% On Error Resume Next\r\nServer.Execute \"other.asp\"\r\nSet e = Server.GetLastError()\r\n"
                    "Response.Write e.File & \"|\" & e.Line & \"|\" & e.Column & \"|\" & e.Category & \"|\" & "
                    "Hex(e.Number) & \"|\" & e.Description %>",
                    "/shop/other.asp|2|7|Microsoft VBScript runtime error|800A000B|Division by zero", false,
                    "<%\r\nx = 1 / 0 %>"},
        ObjectCase {"executeOfAMissingPageIsAnError",
                    "<% On Error Resume Next\r\nServer.Execute \"nowhere.asp\"\r\nResponse.Write Err.Number <> 0 %>",
                    "True"},
        ObjectCase {"scriptTimeoutSetAndRead", "<% Server.ScriptTimeout = 120 %><%= Server.ScriptTimeout %>", "120"},
        ObjectCase {"mapPathOfTheFolder", "<%= Right(Server.MapPath(\".\"), 5) %>", "/shop"}),
    rowName<ObjectCase>);

INSTANTIATE_TEST_SUITE_P(
    Session, ObjectTable,
    ::testing::Values(
        ObjectCase {"sessionIdIsANumberThatStays",
                    "<%= IsNumeric(Session.SessionID) %>|<%= Session.SessionID = Session.SessionID %>", "True|True"},
        ObjectCase {"timeoutDefaultThenSet", "<%= Session.Timeout %>|<% Session.Timeout = 5 %><%= Session.Timeout %>",
                    "20|5"},
        ObjectCase {"contentsRemove",
                    "<% Session(\"a\") = 1\r\nSession(\"b\") = 2\r\nSession.Contents.Remove(\"A\") %><%= "
                    "Session.Contents.Count %>|<%= Session.Contents.Key(1) %>|<%= IsEmpty(Session(\"a\")) %>",
                    "1|b|True"},
        ObjectCase {"contentsRemoveAll",
                    "<% Session(\"a\") = 1\r\nSession.Contents.RemoveAll %><%= Session.Contents.Count %>", "0"},
        ObjectCase {"forEachOverContents",
                    "<% Session(\"a\") = 1\r\nSession(\"b\") = 2\r\nFor Each k In Session.Contents\r\n"
                    "Response.Write k & \"=\" & Session(k) & \";\"\r\nNext %>",
                    "a=1;b=2;"},
        ObjectCase {"valuesStayReadableAfterAbandon",
                    "<% Session(\"a\") = \"x\"\r\nSession.Abandon %><%= Session(\"a\") %>", "x"},
        ObjectCase {"staticObjectsWithoutDeclarations", "<%= Session.StaticObjects.Count %>", "0"},
        ObjectCase {"lcidAndCodePage",
                    "<%= Session.LCID %>|<% Session.LCID = 1033\r\nSession.CodePage = 65001 %><%= Session.LCID %>|<%= "
                    "Session.CodePage %>",
                    "2048|1033|65001"}),
    rowName<ObjectCase>);

INSTANTIATE_TEST_SUITE_P(
    Application, ObjectTable,
    ::testing::Values(
        ObjectCase {"lockThenUnlock",
                    "<% Application.Lock\r\nApplication(\"n\") = Application(\"n\") + 1\r\nApplication.Unlock %><%= "
                    "Application(\"n\") %>",
                    "1"},
        ObjectCase {
            "contentsRemoveAndRemoveAll",
            "<% Application(\"a\") = 1\r\nApplication(\"b\") = 2\r\nApplication.Contents.Remove \"a\" %><%= "
            "Application.Contents.Count %>|<% Application.Contents.RemoveAll %><%= Application.Contents.Count %>",
            "1|0"},
        ObjectCase {"keyByIndex",
                    "<% Application(\"first\") = 1 %><%= Application.Contents.Key(1) %>|<%= Application(1) %>",
                    "first|1"},
        ObjectCase {"staticObjectsWithoutDeclarations", "<%= Application.StaticObjects.Count %>", "0"},
        ObjectCase {"readInsideAProcedureOnly",
                    "<% Sub Bump\r\nApplication(\"m\") = Application(\"m\") + 1\r\nEnd Sub\r\nBump %>|", "|"}),
    rowName<ObjectCase>);

#undef SV

using ObjectRules = HostFixture;

// Session.LCID stays with the session for its later pages; Response.LCID is the one page's.
TEST_F(ObjectRules, SessionLcidCarriesToTheNextPageOfTheSession)
{
    page(QStringLiteral("set.asp"), QStringLiteral("<% Response.LCID = 1036\r\nSession.LCID = 1031 %>"));
    page(QStringLiteral("show.asp"),
         QStringLiteral("<%= Session.LCID %>|<%= Response.LCID %>|<%= FormatNumber(1234.5) %>"));
    page(QStringLiteral("response.asp"), QStringLiteral("<% Response.LCID = 2057 %>"));
    Browser shopper;
    get(QStringLiteral("set.asp"), {}, &shopper);
    EXPECT_EQ(bodyOf(get(QStringLiteral("show.asp"), {}, &shopper)), "1031|1031|1.234,50");
    get(QStringLiteral("response.asp"), {}, &shopper);
    EXPECT_EQ(bodyOf(get(QStringLiteral("show.asp"), {}, &shopper)), "1031|1031|1.234,50");
    Browser other;
    EXPECT_EQ(bodyOf(get(QStringLiteral("show.asp"), {}, &other)).substr(0, 10), "2048|2048|");
}

TEST_F(ObjectRules, HeaderAddedAfterFlushIsNotSent)
{
    page(QStringLiteral("late.asp"),
         QStringLiteral("a<% Response.AddHeader \"X-Early\", \"1\"\r\nResponse.Flush\r\nOn Error Resume Next\r\n"
                        "Response.AddHeader \"X-Late\", \"1\"\r\nResponse.Cookies(\"c\") = \"v\" %>"));
    const auto response = get(QStringLiteral("late.asp"));
    EXPECT_EQ(headerValue(response, "X-Early"), "1");
    EXPECT_TRUE(headerValues(response, "X-Late").isEmpty());
    EXPECT_TRUE(headerValues(response, "Set-Cookie").isEmpty());
}

// One page holds the lock across a read and a write of the same value; without a real lock between the
// worker threads some of the increments would be lost.
TEST_F(ObjectRules, ApplicationLockSerialisesPagesOnEveryThread)
{
    page(QStringLiteral("count.asp"),
         QStringLiteral("<% Application.Lock\r\nn = Application(\"n\")\r\n"
                        "For i = 1 To 2000 : Next\r\nApplication(\"n\") = n + 1\r\n"
                        "Application.Unlock %>"));
    page(QStringLiteral("show.asp"), QStringLiteral("<%= Application(\"n\") %>"));
    constexpr int kThreads = 6;
    constexpr int kRuns = 8;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([this] {
            for (int i = 0; i < kRuns; ++i)
                host->run(request(QStringLiteral("count.asp")));
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(bodyOf(get(QStringLiteral("show.asp"))), std::to_string(kThreads * kRuns));
}

TEST_F(ObjectRules, LockNotUnlockedIsReleasedWhenThePageEnds)
{
    page(QStringLiteral("keep.asp"), QStringLiteral("<% Application.Lock\r\nApplication(\"k\") = \"kept\" %>"));
    page(QStringLiteral("next.asp"), QStringLiteral("<% Application.Lock %><%= Application(\"k\") %>"));
    EXPECT_EQ(get(QStringLiteral("keep.asp")).status, 200);
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> other(QThread::create([&] {
        EXPECT_EQ(bodyOf(host->run(request(QStringLiteral("next.asp")))), "kept");
        done = true;
    }));
    other->start();
    EXPECT_TRUE(other->wait(10000));
    EXPECT_TRUE(done.load());
}

// However the page that took the lock ends, the next page gets it.
TEST_F(ObjectRules, LockIsReleasedHoweverThePageEnds)
{
    page(QStringLiteral("other.asp"), QStringLiteral("<% Application(\"k\") = \"transferred\" %>"));
    page(QStringLiteral("next.asp"), QStringLiteral("<% Application.Lock %><%= Application(\"k\") %>"));
    const std::pair<const char*, const char*> endings[] = {
        {"error", "<% Application.Lock\r\nApplication(\"k\") = \"error\"\r\nx = 1 / 0 %>"},
        {"Response.End", "<% Application.Lock\r\nApplication(\"k\") = \"ended\"\r\nResponse.End %>"},
        {"Server.Transfer", "<% Application.Lock\r\nServer.Transfer \"other.asp\" %>"},
        {"Server.Execute of a page that fails",
         "<% Application.Lock\r\nApplication(\"k\") = \"inner\"\r\nServer.Execute \"missing.asp\" %>"},
        {"time-out",
         "<% Server.ScriptTimeout = 1\r\nApplication.Lock\r\nApplication(\"k\") = \"late\"\r\n"
         "Do : Loop %>"},
    };
    const char* expected[] = {"error", "ended", "transferred", "inner", "late"};
    for (std::size_t i = 0; i < std::size(endings); ++i) {
        page(QStringLiteral("keep.asp"), QString::fromLatin1(endings[i].second));
        host->run(request(QStringLiteral("keep.asp")));
        std::string body;
        std::unique_ptr<QThread> other(
            QThread::create([&] { body = bodyOf(host->run(request(QStringLiteral("next.asp")))); }));
        other->start();
        ASSERT_TRUE(other->wait(10000)) << endings[i].first;
        EXPECT_EQ(body, expected[i]) << endings[i].first;
    }
}

// A page that executes itself stops at a depth, with an error each level can handle.
TEST_F(ObjectRules, ExecuteOfItselfStopsAtADepth)
{
    page(QStringLiteral("self.asp"), QStringLiteral("<% Server.Execute \"self.asp\" %>"));
    const auto outcome = execute(request(QStringLiteral("self.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.response.status, 500);
    page(QStringLiteral("self.asp"),
         QStringLiteral("<% On Error Resume Next\r\nServer.Execute \"self.asp\"\r\n"
                        "Response.Write Abs(Err.Number <> 0) %>"));
    const std::string body = bodyOf(get(QStringLiteral("self.asp")));
    EXPECT_EQ(body.substr(0, 1), "1");
    EXPECT_GT(body.size(), 2U);
    EXPECT_LT(body.size(), 100U);
    EXPECT_EQ(body.find('1', 1), std::string::npos) << body;
}

TEST_F(ObjectRules, ErrorOfAnExecutedPageNamesThatPageLineAndColumn)
{
    page(QStringLiteral("caller.asp"), QStringLiteral("<% Server.Execute \"inner.asp\" %>"));
    page(QStringLiteral("inner.asp"), QStringLiteral("<%\r\n\r\n  y = 1 / 0 %>"));
    const auto outcome = execute(request(QStringLiteral("caller.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->where(), u"/inner.asp, line 3, column 9");
    EXPECT_EQ(outcome.failure->page, u"/caller.asp");
    EXPECT_EQ(outcome.failure->error.number, 11);
}

} // namespace
