#include "hostfixture.h"

#include <gtest/gtest.h>
#include <vector>

// The page format through the host: includes, the @ directive and <script runat="server"> blocks.
using namespace kiv;

namespace {

struct FormatCase
{
    const char* name;
    const char* page; // the text of /shop/page.asp
    const char* output;
    std::vector<std::pair<const char*, const char*>> files = {}; // other files of the site
};

class PageFormat : public HostFixture, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(PageFormat, PageWritesItsOutput)
{
    for (const auto& [name, text] : GetParam().files)
        page(QString::fromLatin1(name), QString::fromLatin1(text));
    page(QStringLiteral("shop/page.asp"), QString::fromLatin1(GetParam().page));
    const auto outcome = execute(request(QStringLiteral("shop/page.asp")));
    ASSERT_FALSE(outcome.failure) << outcome.failure->logLine().toStdString();
    EXPECT_EQ(bodyOf(outcome.response), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Includes, PageFormat,
    ::testing::Values(
        // Windows file names ignore case, and pages name their includes as they were typed.
        FormatCase {"fileInOtherLetterCase",
                    "<!-- #include file=\"LIB/Header.INC\" -->!",
                    "header!",
                    {{"shop/lib/header.inc", "header"}}},
        FormatCase {"virtualInOtherLetterCase",
                    "<!--#include virtual=\"/Common/Top.inc\"-->!",
                    "top!",
                    {{"common/top.inc", "top"}}},
        FormatCase {"virtualFromTheSiteRoot",
                    "<!-- #include virtual=\"/common/top.inc\" -->",
                    "top",
                    {{"common/top.inc", "top"}}},
        // Includes are spliced in before the script is read: a directive inside a script block is that
        // block's text, here a comment, and names no file.
        FormatCase {"directiveInACommentOfAScriptBlock",
                    "<% ' use it as <!--#include virtual=\"/lib/missing.asp\"-->\r\nx = 1 %><%= x %>", "1"},
        FormatCase {"directiveInAServerScriptBlock",
                    "<%= Shown() %><script runat=\"server\" language=\"VBScript\">\r\n"
                    "' <!-- #include file=\"nowhere.inc\" -->\r\nFunction Shown()\r\nShown = \"s\"\r\nEnd Function\r\n"
                    "</script>",
                    "s"},
        FormatCase {"directiveAfterAScriptBlockIsIncluded",
                    "<% x = 2 %><!-- #include file=\"two.inc\" -->",
                    "two",
                    {{"shop/two.inc", "<% If x = 2 Then %>two<% End If %>"}}},
        FormatCase {"includedClassAndDictionary",
                    "<!-- #include file=\"price.inc\" --><% Set p = New Price\r\nSet d = "
                    "CreateObject(\"Scripting.Dictionary\")\r\nd.Add \"CA\", 0.0725 %><%= p.Format(d(\"CA\") * 100) %>",
                    "$7.25",
                    {{"shop/price.inc",
                      "<% Class Price\r\nPublic Function Format(v)\r\nFormat = \"$\" & "
                      "FormatNumber(v, 2)\r\nEnd Function\r\nEnd Class %>"}}}),
    rowName<FormatCase>);

INSTANTIATE_TEST_SUITE_P(
    Directive, PageFormat,
    ::testing::Values(
        FormatCase {"allAttributes",
                    "<%@ Language=\"VBScript\" CodePage=65001 EnableSessionState=True LCID=1036 %><%= Response.LCID "
                    "%>|<%= Response.CodePage %>|<%= Session.CodePage %>",
                    "1036|65001|65001"},
        FormatCase {"spacesAndCase", "<%@language = vbscript   lcid = 2057%><%= Session.LCID %>", "2057"}),
    rowName<FormatCase>);

INSTANTIATE_TEST_SUITE_P(
    ServerScript, PageFormat,
    ::testing::Values(
        // Global code of a server script block runs after the rest of the page.
        FormatCase {"globalCodeRunsAfterThePage",
                    "<html><body><script runat=\"server\" language=\"vbscript\">Response.Write \"<p>Line "
                    "1</p>\"</script><p>Line 2</p></body></html>",
                    "<html><body><p>Line 2</p></body></html><p>Line 1</p>"},
        FormatCase {"procedureCalledBeforeItsBlock",
                    "<%= Twice(4) %>|<SCRIPT LANGUAGE=VBScript RUNAT=Server>\r\nFunction Twice(n)\r\nTwice = 2 * "
                    "n\r\nEnd Function\r\n</SCRIPT>|",
                    "8||"},
        FormatCase {"clientScriptIsText", "<script>var a = '<b>';</script><%= 1 %>",
                    "<script>var a = '<b>';</script>1"},
        FormatCase {"blocksInTheirOrder",
                    "a<script runat=server>Response.Write \"1\"</script>b<script runat=server>Response.Write "
                    "\"2\"</script>c",
                    "abc12"}),
    rowName<FormatCase>);

using PageFormatErrors = HostFixture;

// One error, one text: a missing include is the page host's ASP 0126 on the line that names it.
TEST_F(PageFormatErrors, MissingIncludeIsAsp0126AtItsLine)
{
    page(QStringLiteral("page.asp"), QStringLiteral("<html>\r\n  <!-- #include file=\"gone.inc\" -->"));
    const auto outcome = execute(request(QStringLiteral("page.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, u"ASP 0126");
    EXPECT_EQ(outcome.failure->category, u"Active Server Pages error");
    EXPECT_EQ(outcome.failure->logLine().toStdString(),
              "/page.asp, line 2, column 3: Active Server Pages error 'ASP 0126': Include file not found: “gone.inc”. "
              "(page /page.asp)");
}

TEST_F(PageFormatErrors, ErrorInAServerScriptBlockNamesItsLine)
{
    page(QStringLiteral("page.asp"),
         QStringLiteral("text\r\n<script runat=\"server\">\r\nSub Go\r\n  x = 1 / 0\r\nEnd Sub\r\n</script><% Go %>"));
    const auto outcome = execute(request(QStringLiteral("page.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->error.file, u"/page.asp");
    EXPECT_EQ(outcome.failure->error.line, 4);
    EXPECT_EQ(outcome.failure->error.column, 9);
}

TEST_F(PageFormatErrors, ServerScriptInAnotherLanguageIsRefused)
{
    page(QStringLiteral("page.asp"), QStringLiteral("<script runat=\"server\" language=\"JScript\">var x;</script>"));
    const auto outcome = execute(request(QStringLiteral("page.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, u"ASP 0129");
}

} // namespace
