#include "tempfolder.h"
#include "webserver/filereply.h"
#include "webserver/responses.h"
#include "writtenreply.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <gtest/gtest.h>

namespace beast = boost::beast;
namespace http = beast::http;
using kiv::webserver::Framing;
using kiv::webserver::StatusAnswer;
using kiv::webserver::wireText;

namespace {

using Reply = http::response<http::string_body>;

struct StatusCase
{
    const char* name;
    http::status status;
    const char* statusLine;
};

void PrintTo(const StatusCase& row, std::ostream* out)
{
    *out << row.name;
}

class StatusResponses : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusResponses, ReasonFromTheStatusTable_PageNamesIt)
{
    const StatusCase& row = GetParam();
    const Written out = written(statusResponse(StatusAnswer {.status = row.status}, Framing {.keepAlive = true}));
    EXPECT_EQ(out.text.substr(0, out.text.find('\r')), row.statusLine);
    const std::string title = std::string(row.statusLine).substr(std::string_view("HTTP/1.1 ").size());
    EXPECT_NE(out.reply.body().find("<title>" + title + "</title>"), std::string::npos) << out.reply.body();
    EXPECT_EQ(out.reply[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_EQ(out.reply[http::field::server], "Kiv-Storevane");
    EXPECT_FALSE(out.reply[http::field::date].empty());
    EXPECT_TRUE(out.reply.keep_alive());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, StatusResponses, ::testing::Values(
    StatusCase {"BadRequest", http::status::bad_request, "HTTP/1.1 400 Bad Request"},
    StatusCase {"Forbidden", http::status::forbidden, "HTTP/1.1 403 Forbidden"},
    StatusCase {"NotFound", http::status::not_found, "HTTP/1.1 404 Not Found"},
    StatusCase {"MethodNotAllowed", http::status::method_not_allowed, "HTTP/1.1 405 Method Not Allowed"},
    StatusCase {"PayloadTooLarge", http::status::payload_too_large, "HTTP/1.1 413 Payload Too Large"},
    StatusCase {"UriTooLong", http::status::uri_too_long, "HTTP/1.1 414 URI Too Long"},
    StatusCase {"TooManyRequests", http::status::too_many_requests, "HTTP/1.1 429 Too Many Requests"},
    StatusCase {"HeaderFieldsTooLarge", http::status::request_header_fields_too_large,
                "HTTP/1.1 431 Request Header Fields Too Large"},
    StatusCase {"NotImplemented", http::status::not_implemented, "HTTP/1.1 501 Not Implemented"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Responses, Head_LengthOfTheLeftOutBody_CloseWhenNotKeptAlive)
{
    const StatusAnswer moved {.status = http::status::moved_permanently,
                              .header = std::pair {http::field::location, std::string("/shop/")}};
    const Written get = written(statusResponse(moved, Framing {}));
    const Written head = written(statusResponse(moved, Framing {.head = true}), true);
    EXPECT_FALSE(get.reply.body().empty());
    EXPECT_EQ(head.reply[http::field::content_length], std::to_string(get.reply.body().size()));
    EXPECT_TRUE(head.text.ends_with("\r\n\r\n")) << head.text;
    EXPECT_EQ(head.reply[http::field::location], "/shop/");
    EXPECT_FALSE(head.reply.keep_alive());
    EXPECT_EQ(head.reply[http::field::connection], "close");

    kiv::asp::HttpResponse page;
    page.body = "12345";
    const Written pageHead = written(pageResponse(page, QStringLiteral("windows-1252"), Framing {.head = true}), true);
    EXPECT_EQ(pageHead.reply[http::field::content_length], "5");
    EXPECT_TRUE(pageHead.text.ends_with("\r\n\r\n")) << pageHead.text;
}

TEST(Responses, Page_OwnStatusAndHeaders_ServerFramesTheMessage)
{
    kiv::asp::HttpResponse page;
    page.status = 302;
    page.reason = "Object moved";
    page.headers = {{"Location", "/next.asp"},
                    {"Set-Cookie", "a=1"},
                    {"Set-Cookie", "b=2"},
                    {"Content-Length", "99999"},
                    {"Transfer-Encoding", "chunked"},
                    {"Connection", "keep-alive"},
                    {"X-Split", "a\r\nSet-Cookie: evil=1"},
                    {"X-Nul", QByteArray("a\0b", 3)},
                    {"X-Control", "a\x01b"},
                    {"X-Delete", "a\x7F"},
                    {"X Space", "a"},
                    {"X-Tab", "a\tb"}};
    page.body = "moved";
    const Written out = written(pageResponse(page, QStringLiteral("windows-1250"), Framing {}));
    EXPECT_EQ(out.text.substr(0, out.text.find('\r')), "HTTP/1.1 302 Object moved");
    EXPECT_EQ(out.reply[http::field::location], "/next.asp");
    EXPECT_EQ(out.reply.count(http::field::set_cookie), 2U);
    EXPECT_EQ(out.reply[http::field::content_length], "5");
    EXPECT_EQ(out.reply.count(http::field::transfer_encoding), 0U);
    EXPECT_EQ(out.reply[http::field::connection], "close");
    EXPECT_EQ(out.reply.count("X-Split"), 0U);
    EXPECT_EQ(out.reply.count("X-Nul"), 0U);
    // A control character in a value, or a name that is no token, is one a client refuses to read.
    EXPECT_EQ(out.reply.count("X-Control"), 0U);
    EXPECT_EQ(out.reply.count("X-Delete"), 0U);
    EXPECT_EQ(out.text.find("X Space"), std::string::npos);
    EXPECT_EQ(out.reply["X-Tab"], "a\tb");
    EXPECT_EQ(out.text.find("evil"), std::string::npos);
    EXPECT_EQ(out.reply[http::field::content_type], "text/html; charset=windows-1250");
    EXPECT_EQ(out.reply.body(), "moved");

    // A reason that would split the status line gives way to the table's.
    page.reason = "Moved\r\nSet-Cookie: evil=1";
    page.headers = {{"content-type", "text/plain"}};
    const Written unsafe = written(pageResponse(page, QStringLiteral("windows-1250"), Framing {.keepAlive = true}));
    EXPECT_EQ(unsafe.text.substr(0, unsafe.text.find('\r')), "HTTP/1.1 302 Found");
    EXPECT_EQ(unsafe.reply[http::field::content_type], "text/plain");
    EXPECT_EQ(unsafe.reply.count(http::field::content_type), 1U);
    EXPECT_TRUE(unsafe.reply.keep_alive());
}

// A 204 or a 304 ends at its header, whatever the page wrote: a body after it would be the start of the next
// answer on a connection kept alive.
TEST(Responses, Page_NoContentAndNotModified_EndAtTheirHeader)
{
    for (const int status : {204, 304}) {
        kiv::asp::HttpResponse page;
        page.status = status;
        page.body = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nforged";
        for (const bool head : {false, true}) {
            const Written out = written(
                pageResponse(page, QStringLiteral("windows-1252"), Framing {.head = head, .keepAlive = true}));
            EXPECT_EQ(out.reply.result_int(), status);
            EXPECT_TRUE(out.text.ends_with("\r\n\r\n")) << out.text;
            EXPECT_EQ(out.text.find("forged"), std::string::npos) << out.text;
            EXPECT_EQ(out.reply.count(http::field::content_length), 0U) << out.text;
            EXPECT_TRUE(out.reply.keep_alive());
        }
    }
}

TEST(Responses, File_TypedAsRouted_GoneIsNothing)
{
    TempFolder folder;
    folder.write(QStringLiteral("style.css"), "body {}");
    kiv::webserver::StaticFiles files;
    const kiv::webserver::FileAnswer style {.file = folder.file(QStringLiteral("style.css")),
                                            .path = QStringLiteral("/style.css"),
                                            .contentType = "text/css; charset=windows-1252"};
    auto message = fileReply(files, style, Framing {.keepAlive = true}, {});
    ASSERT_TRUE(message);
    const Written out = written(std::move(*message));
    EXPECT_EQ(out.reply.result_int(), 200);
    EXPECT_EQ(out.reply[http::field::content_type], "text/css; charset=windows-1252");
    EXPECT_EQ(out.reply.body(), "body {}");

    auto head = fileReply(files, style, Framing {.head = true}, {});
    ASSERT_TRUE(head);
    const Written headOut = written(std::move(*head), true);
    EXPECT_EQ(headOut.reply[http::field::content_length], "7");
    EXPECT_TRUE(headOut.text.ends_with("\r\n\r\n"));

    const kiv::webserver::FileAnswer gone {.file = folder.file(QStringLiteral("gone.htm")),
                                           .path = QStringLiteral("/gone.htm")};
    EXPECT_FALSE(fileReply(files, gone, Framing {}, {}));
}

// A page's response as the page host hands it over, and whether the server can send it: Beast takes no
// field beyond 64 KiB (it throws), and the server no header beyond its limit.
struct PageHeaderCase
{
    const char* name;
    int status;
    kiv::asp::HeaderList headers;
    bool sendable;
};

void PrintTo(const PageHeaderCase& row, std::ostream* out)
{
    *out << row.name;
}

class PageHeaders : public ::testing::TestWithParam<PageHeaderCase>
{
};

constexpr int kHeaderLimit = 16 * 1024;

TEST_P(PageHeaders, RefusedAsAValue_NeverThrown)
{
    const PageHeaderCase& row = GetParam();
    kiv::asp::HttpResponse page;
    page.status = row.status;
    page.headers = row.headers;
    page.body = "body";
    const std::optional<QString> refusal = kiv::webserver::unsendableResponse(page, kHeaderLimit);
    EXPECT_EQ(!refusal, row.sendable) << refusal.value_or(QString()).toStdString();
    EXPECT_FALSE(refusal.value_or(QStringLiteral("x")).isEmpty());
    // Even unchecked, building the message throws nothing and what it sends parses.
    Written out;
    EXPECT_NO_THROW(out = written(pageResponse(page, QStringLiteral("windows-1252"), Framing {})));
    EXPECT_EQ(out.reply.body(), "body");
}

kiv::asp::HeaderList manyCookies(int count, int bytes)
{
    kiv::asp::HeaderList headers;
    for (int i = 0; i < count; ++i)
        headers.append({"Set-Cookie", "c" + QByteArray::number(i) + '=' + QByteArray(bytes, 'v')});
    return headers;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, PageHeaders, ::testing::Values(
    PageHeaderCase {"Small", 200, {{"Set-Cookie", "name=Zoe"}}, true},
    PageHeaderCase {"CookieOfEncodedDashes", 200, {{"Set-Cookie", "Toys=name=" + QByteArray("%2D").repeated(22'000)}},
                    false},
    PageHeaderCase {"HeaderOf65500Letters", 200, {{"X-Name", QByteArray(65'500, 'A')}}, false},
    PageHeaderCase {"NameBeyondBeast", 200, {{QByteArray(70'000, 'N'), "v"}}, false},
    PageHeaderCase {"JustWithinTheLimit", 200, manyCookies(1, kHeaderLimit - 19), true},
    PageHeaderCase {"ManySmallBeyondTheLimit", 200, manyCookies(5, 4000), false},
    PageHeaderCase {"DroppedFieldsNotCounted", 200, {{"X-Split", "a\r\n" + QByteArray(70'000, 'A')},
                                                     {"Content-Length", QByteArray(70'000, '1')}}, true},
    PageHeaderCase {"StatusOfFourDigits", 1000, {}, false},
    PageHeaderCase {"StatusOfTwoDigits", 99, {}, false},
    PageHeaderCase {"InterimStatus", 100, {}, false},
    PageHeaderCase {"SwitchingProtocols", 101, {{"Upgrade", "websocket"}}, false}),
    [](const ::testing::TestParamInfo<PageHeaderCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Responses, PageError_500WithDetailsForLocalOnly)
{
    const kiv::webserver::PageError error {.category = QStringLiteral("VBScript runtime error"),
                                           .file = QStringLiteral("/error.asp"),
                                           .line = 7,
                                           .number = 13,
                                           .description = QStringLiteral("Type mismatch")};
    const Written local = written(pageErrorResponse(error, true, Framing {.keepAlive = true}));
    EXPECT_EQ(local.text.substr(0, local.text.find('\r')), "HTTP/1.1 500 Internal Server Error");
    EXPECT_NE(local.reply.body().find("Type mismatch"), std::string::npos);
    EXPECT_TRUE(local.reply.keep_alive());
    const Written remote = written(pageErrorResponse(error, false, Framing {}));
    EXPECT_EQ(remote.reply.result_int(), 500);
    EXPECT_EQ(remote.reply.body().find("Type mismatch"), std::string::npos);
}

} // namespace
