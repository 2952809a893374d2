/*
 * Exercises the web server over real loopback sockets: files, script pages, refusals, limits,
 * timeouts, logging, start and stop. A test usually adjusts a copy of the fixture's options,
 * starts the server, and talks to it either with fetchOnce or with a TestClient whose connection
 * it keeps. The fixture's runner stands behind the script pages, and its call count, slow time and
 * time budget let a test see or steer what the server asks of it. Tests that change options midway
 * stop the running server before starting the next, and those that read the log mostly stop it
 * first as well.
 */
#include "serverfixture.h"

#include <QDir>
#include <boost/beast/http/field.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Field = boost::beast::http::field;

namespace {

// Gives an empty string for a field the reply does not have, so an empty result here stands for
// absence. With repeated fields only the first is returned, which is why some tests use count()
// instead.
std::string header(const Reply& reply, std::string_view name)
{
    return std::string(reply[name]);
}

} // namespace

using ServerTest = ServerFixture;

// The code page setting appears as the charset of the text types but not of the image. The "/" row
// expects the same body as /index.htm, so the folder's default document is sent in place, without
// a redirect.
TEST_F(ServerTest, StaticFiles_SentWithTheirContentType)
{
    auto options = this->options();
    options.codePage = QStringLiteral("windows-1250");
    start(options);
    struct Row
    {
        const char* target;
        const char* type;
        const char* body;
    };
    for (const Row& row :
         {Row {"/index.htm", "text/html; charset=windows-1250", "<html>home</html>"},
          Row {"/style.css", "text/css; charset=windows-1250", "body {}"}, Row {"/logo.gif", "image/gif", "GIF89a"},
          Row {"/", "text/html; charset=windows-1250", "<html>home</html>"}}) {
        const auto reply = fetchOnce(port, row.target);
        ASSERT_TRUE(reply) << row.target;
        EXPECT_EQ(reply->result_int(), 200) << row.target;
        EXPECT_EQ(header(*reply, "Content-Type"), row.type) << row.target;
        EXPECT_EQ(reply->body(), row.body) << row.target;
        EXPECT_FALSE(header(*reply, "Date").empty());
    }
    // A suffix without a type is not sent, unless the setting gives it one.
    EXPECT_EQ(fetchOnce(port, "/notes.xyz")->result_int(), 404);
    // The content types are part of the options a server is started with, so the running one is
    // stopped and a second one started with the added suffix.
    server->stop();
    options.extraContentTypes = QStringLiteral("xyz=text/x-notes");
    start(options);
    const auto notes = fetchOnce(port, "/notes.xyz");
    EXPECT_EQ(notes->result_int(), 200);
    EXPECT_EQ(header(*notes, "Content-Type"), "text/x-notes");
    EXPECT_EQ(notes->body(), "raw");
}

// The configured default page comes ahead of the built-in names without replacing them: "/" gives
// home.htm, while /shop/ is still answered by its index.asp although home.htm is the setting.
TEST_F(ServerTest, Folders_DefaultDocumentRedirectOrForbidden)
{
    auto options = this->options();
    options.defaultPage = QStringLiteral("home.htm");
    start(options);
    EXPECT_EQ(fetchOnce(port, "/")->body(), "<html>other home</html>");
    const auto shop = fetchOnce(port, "/shop/?x=1");
    EXPECT_EQ(shop->result_int(), 200);
    EXPECT_EQ(shop->body().substr(0, 26), "GET /shop/index.asp query=");
    // Without the closing slash the browser would resolve the page's relative links against the
    // parent folder, so the server redirects. The query has to survive the redirect, or x=1 would
    // be lost.
    const auto redirect = fetchOnce(port, "/shop?x=1");
    EXPECT_EQ(redirect->result_int(), 301);
    EXPECT_EQ(header(*redirect, "Location"), "/shop/?x=1");
    const auto empty = fetchOnce(port, "/empty/");
    EXPECT_EQ(empty->result_int(), 403);
    // The refusal must not name the default documents that were looked for, nor list the folder.
    EXPECT_EQ(empty->body().find("index"), std::string::npos);
}

TEST_F(ServerTest, Head_HeadersWithoutBody)
{
    start();
    TestClient client(port);
    const auto file = client.request("HEAD", "/index.htm");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->result_int(), 200);
    // A HEAD answer states the length a GET would have: "<html>home</html>" is 6 + 4 + 7 = 17
    // bytes, though none of them is sent.
    EXPECT_EQ(header(*file, "Content-Length"), "17");
    EXPECT_TRUE(file->body().empty());
    const auto page = client.request("HEAD", "/echo.asp");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->result_int(), 200);
    EXPECT_NE(header(*page, "Content-Length"), "0");
    EXPECT_TRUE(page->body().empty());
    // Nothing of a body was sent: the next answer on the connection parses from its first byte.
    const auto next = client.request("GET", "/style.css");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body(), "body {}");
}

// The server's end of a connection of this process: the socket whose local port is the server's and whose
// peer is the client's end. -1 when there is none.
int serverSocketOf(unsigned short serverPort, unsigned short clientPort)
{
    // Tries descriptor numbers one by one. Unused numbers and descriptors that are not sockets
    // fail in getsockname, and a listening socket fails in getpeername because it has no peer, so
    // all of these are passed over.
    for (int descriptor = 0; descriptor < 4096; ++descriptor) {
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || local.ss_family != AF_INET
            || peer.ss_family != AF_INET)
            continue;
        // The ports are stored in network byte order and need ntohs before they are compared. The
        // client's own socket is in this process too, but has the two ports the other way round,
        // so it does not match. The casts are valid because both families were checked to be
        // AF_INET above.
        if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == serverPort
            && ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == clientPort)
            return descriptor;
    }
    return -1;
}

// Every accepted socket sends at once: a write after the first of an answer would otherwise wait for the
// client's acknowledgement, which clients delay.
TEST_F(ServerTest, AcceptedSockets_NoDelay)
{
    start();
    for (int i = 0; i < 3; ++i) {
        TestClient client(port);
        // A connect can succeed before the server has accepted the connection. A complete answer
        // proves that the accepted socket exists and has been set up, so it can be looked up now.
        ASSERT_TRUE(client.request("GET", "/index.htm"));
        const int socket = serverSocketOf(port, client.localPort());
        ASSERT_GE(socket, 0);
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        ASSERT_EQ(getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        EXPECT_NE(noDelay, 0) << "connection " << i;
    }
}

// On one keep-alive connection, as a browser revalidates: 304 with no body, then the file once it changed,
// gzip'ed when asked, and the next answer parses from its first byte.
TEST_F(ServerTest, StaticFile_NotModifiedThenChanged_GzipWhenAccepted)
{
    auto options = this->options();
    options.cacheControl = QStringLiteral("max-age=60");
    start(options);
    // 26 bytes repeated 20 times make 520 bytes of very regular text, which gzip shrinks well
    // below its original size; the size comparison further down depends on that.
    const QByteArray page = QByteArray("<p>a page of the shop</p>\n").repeated(20);
    site.site.write(QStringLiteral("page.htm"), page);
    TestClient client(port);
    const auto first = client.request("GET", "/page.htm");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->result_int(), 200);
    EXPECT_EQ(header(*first, "Cache-Control"), "max-age=60");
    EXPECT_EQ(header(*first, "Vary"), "Accept-Encoding");
    const std::string tag = header(*first, "ETag");
    ASSERT_FALSE(tag.empty());

    // Each validator is sent alone, because If-None-Match takes precedence over If-Modified-Since
    // when both are present and the date would then go untested. A 304 must repeat the tag and the
    // cache rule.
    for (const std::string& condition :
         {"If-None-Match: " + tag, "If-Modified-Since: " + header(*first, "Last-Modified")}) {
        const auto again = client.request("GET", "/page.htm", condition + "\r\n");
        ASSERT_TRUE(again) << condition;
        EXPECT_EQ(again->result_int(), 304) << condition;
        EXPECT_TRUE(again->body().empty());
        EXPECT_EQ(header(*again, "ETag"), tag);
        EXPECT_EQ(header(*again, "Cache-Control"), "max-age=60");
    }

    const auto gzip = client.request("GET", "/page.htm", "Accept-Encoding: gzip, deflate\r\n");
    ASSERT_TRUE(gzip);
    EXPECT_EQ(header(*gzip, "Content-Encoding"), "gzip");
    EXPECT_LT(gzip->body().size(), static_cast<std::size_t>(page.size()));
    EXPECT_EQ(header(*gzip, "Vary"), "Accept-Encoding");
    // The image is sent as stored although the client accepts gzip, so accepting it is not enough
    // for a reply to be compressed.
    const auto image = client.request("GET", "/logo.gif", "Accept-Encoding: gzip\r\n");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->body(), "GIF89a");
    EXPECT_TRUE(header(*image, "Content-Encoding").empty());

    // This write can fall within the same second as the first one, and HTTP dates count whole
    // seconds. The request therefore asks with the tag, which has to differ for the new content.
    site.site.write(QStringLiteral("page.htm"), "<p>changed</p>");
    const auto changed = client.request("GET", "/page.htm", "If-None-Match: " + tag + "\r\n");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->result_int(), 200);
    EXPECT_EQ(changed->body(), "<p>changed</p>");
    EXPECT_EQ(client.request("GET", "/style.css")->body(), "body {}");
}

TEST_F(ServerTest, CacheControlWithAControlCharacter_NotSent)
{
    auto options = this->options();
    // Sent as it stands, the line break would end the Cache-Control field and begin a Set-Cookie
    // field of its own. The whole value is dropped, not just the part after the break, so neither
    // field may appear.
    options.cacheControl = QStringLiteral("max-age=60\r\nSet-Cookie: a=b");
    start(options);
    const auto reply = fetchOnce(port, "/index.htm");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200);
    EXPECT_EQ(reply->count("Cache-Control"), 0U);
    EXPECT_EQ(reply->count("Set-Cookie"), 0U);
}

// Linux keeps one directory per thread under /proc/self/task, so counting the entries counts the
// threads. The entries "." and ".." are left out, as they would add two.
int threadsOfThisProcess()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The I/O threads are as many as asked, beside the page threads; none asked: the cores, at most eight.
TEST_F(ServerTest, IoThreads_AsManyAsAsked)
{
    EXPECT_EQ(kiv::webserver::ioThreadCount(3), 3);
    EXPECT_GE(kiv::webserver::ioThreadCount(0), 1);
    EXPECT_LE(kiv::webserver::ioThreadCount(0), kiv::webserver::kMostDefaultIoThreads);
    // With four cores the default is four; with more cores than kMostDefaultIoThreads it stays at
    // that constant.
    EXPECT_EQ(kiv::webserver::ioThreadCount(0),
              std::min(static_cast<int>(std::thread::hardware_concurrency()), kiv::webserver::kMostDefaultIoThreads));
    for (const int ioThreads : {1, 3}) {
        auto options = this->options();
        options.ioThreads = ioThreads;
        // Threads that already run, such as the test's own, are in this count and cancel out in
        // the difference below. The check right after start() requires that every server thread
        // exists by the time start() returns.
        const int before = threadsOfThisProcess();
        start(options);
        EXPECT_EQ(threadsOfThisProcess() - before, ioThreads + options.pageThreads) << ioThreads;
        TestClient client(port);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(client.request("GET", "/index.htm")->result_int(), 200);
        // Destroying the server ends its threads, so that the next round's starting count does not
        // include them.
        server.reset();
    }
}

TEST_F(ServerTest, KeepAlive_ManyRequestsOneConnection_IdleOneClosed)
{
    auto options = this->options();
    options.idleTimeout = 300ms;
    start(options);
    TestClient client(port);
    for (int i = 0; i < 5; ++i) {
        // Odd rounds fetch a file and even rounds run a page, so both kinds of answer have to
        // leave the connection open. The rounds follow each other at once, well within the idle
        // time of 300 ms.
        const auto reply = client.request("GET", i % 2 ? "/index.htm" : "/echo.asp");
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->result_int(), 200);
        EXPECT_TRUE(reply->keep_alive());
    }
    // No request follows the fifth answer, so the server itself has to close the connection once
    // the idle time is over; 2 s leaves room for a busy machine.
    EXPECT_TRUE(client.closedWithin(2s));

    TestClient oneShot(port);
    const auto reply = oneShot.request("GET", "/index.htm", "Connection: close\r\n");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->keep_alive());
    EXPECT_TRUE(oneShot.closedWithin(2s));
}

TEST_F(ServerTest, Pipelined_AnsweredInOrder)
{
    start();
    TestClient client(port);
    // Both requests go out in one write, so the second already waits in the server's buffer while
    // the first is handled. The file could be ready sooner than the page, yet its answer must come
    // second.
    ASSERT_TRUE(client.send("GET /echo.asp?a HTTP/1.1\r\nHost: x\r\n\r\nGET /style.css HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(client.read()->body().substr(0, 21), "GET /echo.asp query=a");
    EXPECT_EQ(client.read()->body(), "body {}");
}

// Rows answered with 404 name something the server will not give out; the two with 400 hold a NUL
// byte or a broken percent escape, so their path cannot be used at all. Dots, slashes, backslashes
// and colons appear both plain and percent-encoded, since a check made before decoding would miss
// the encoded ones. A trailing dot, a trailing space and ::$DATA are other spellings of the same
// file on Windows, and could otherwise show a script's source as text.
TEST_F(ServerTest, NeverServed_EverySpelling)
{
    start();
    struct Row
    {
        const char* target;
        int status;
    };
    // clang-format off
    for (const Row& row : {
             Row {"/../outside.txt", 404}, Row {"/%2e%2e/outside.txt", 404}, Row {"/..%2foutside.txt", 404},
             Row {"/..\\outside.txt", 404}, Row {"/%5c..%5coutside.txt", 404}, Row {"/%2e%2e%5coutside.txt", 404},
             Row {"/shop/../../outside.txt", 404}, Row {"/index.htm%00", 400}, Row {"/C:/outside.txt", 404},
             Row {"/c%3a%5coutside.txt", 404}, Row {"//etc/passwd", 404}, Row {"/%2fetc%2fpasswd", 404},
             Row {"/escape.htm", 404}, Row {"/escapedir/outside.txt", 404}, Row {"/.secret", 404},
             Row {"/images/.hidden/pic.gif", 404}, Row {"/kivadmin.ini", 404}, Row {"/data/kivadmin.ini", 404},
             Row {"/data/Toys", 404}, Row {"/global.asa", 404}, Row {"/source.htm", 404}, Row {"/echo.asp.", 404},
             Row {"/echo.asp%20", 404}, Row {"/echo.asp::$DATA", 404}, Row {"/echo.asp%3a%3a$DATA", 404},
             Row {"/ECHO.ASP", 404}, Row {"/unhidden.htm", 404}, Row {"/index%zz", 400}}) {
        // clang-format on
        const auto reply = fetchOnce(port, row.target);
        ASSERT_TRUE(reply) << row.target;
        EXPECT_EQ(reply->result_int(), row.status) << row.target;
        EXPECT_EQ(reply->body().find("SECRET"), std::string::npos) << row.target;
    }
    // Not one of the spellings may have run a page, including those close to /echo.asp. The exact
    // name is then fetched to show that the page does exist and that the spelling was what got
    // refused.
    EXPECT_EQ(runner.calls, 0);
    EXPECT_EQ(fetchOnce(port, "/echo.asp")->result_int(), 200);
}

TEST_F(ServerTest, Methods_PostToFileAndOthersRefused)
{
    start();
    TestClient client(port);
    // POST is a method the server knows but a plain file does not take, hence 405 with the methods
    // that are allowed. PUT and DELETE are not implemented for any target, so they get 501 even
    // where the target is a page.
    const auto post
        = client.request("POST", "/index.htm", "Content-Type: application/x-www-form-urlencoded\r\n", "a=1");
    EXPECT_EQ(post->result_int(), 405);
    EXPECT_EQ(header(*post, "Allow"), "GET, HEAD");
    EXPECT_EQ(client.request("PUT", "/index.htm", {}, "x")->result_int(), 501);
    EXPECT_EQ(client.request("DELETE", "/echo.asp")->result_int(), 501);
}

TEST_F(ServerTest, PostForm_ReachesThePage)
{
    start();
    TestClient client(port);
    const auto reply = client.request("POST", "/echo.asp?q=1", "Content-Type: application/x-www-form-urlencoded\r\n",
                                      "name=Zoe&item=ON");
    ASSERT_TRUE(reply);
    // The first 50 characters end in "rem", the start of the remote= part, and so cover the
    // method, path, query and form exactly as the page received them.
    EXPECT_EQ(reply->body().substr(0, 50), "POST /echo.asp query=q=1 body=name=Zoe&item=ON rem");
    EXPECT_EQ(header(*reply, "Content-Type"), "text/plain");
    EXPECT_EQ(header(*reply, "Set-Cookie"), "SESSION=abc; path=/");
    // A header with a line break in it would split the response: it is left out.
    EXPECT_TRUE(header(*reply, "X-Injected").empty());
    // header() would return just the first cookie, so the count is needed to notice a second one.
    EXPECT_EQ(reply->count("Set-Cookie"), 1U);
}

TEST_F(ServerTest, Expect100Continue_BodyThenAnswer)
{
    start();
    TestClient client(port);
    // Only the header is sent, announcing three bytes of body. A server that waited for the body
    // before answering would leave both sides waiting, so the interim 100 has to come first.
    ASSERT_TRUE(client.send("POST /echo.asp HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 3\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
    const auto interim = client.read();
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->result_int(), 100);
    ASSERT_TRUE(client.send("a=1"));
    const auto reply = client.read();
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body().find("body=a=1"), std::string::npos);

    // HTTP/1.0 has no interim answers: the expectation is passed over and the only answer is the page's.
    TestClient old(port);
    ASSERT_TRUE(old.send("POST /echo.asp HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 3\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
    // The pause gives a wrongly sent interim answer time to arrive; the first read would then
    // return 100 instead of the page's 200.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(old.send("a=2"));
    const auto oldReply = old.read();
    ASSERT_TRUE(oldReply);
    EXPECT_EQ(oldReply->result_int(), 200);
    EXPECT_NE(oldReply->body().find("body=a=2"), std::string::npos);
}

TEST_F(ServerTest, Limits_LongUrlHeadersBodyFields)
{
    start();
    struct Row
    {
        const char* name;
        std::string request;
        int status;
    };
    // Builds "f0=1&f1=1&" and so on up to f4999, 38,890 characters in all. As a form this is small
    // beside the 2 MiB bodies, yet it gets the same 413, for its number of fields.
    const std::string fields5000 = [] {
        std::string text;
        for (int i = 0; i < 5000; ++i)
            text += "f" + std::to_string(i) + "=1&";
        return text;
    }();
    // 2 MiB is 2,097,152 bytes, or 200000 in hexadecimal, which is the chunk size written in the
    // ChunkedBody2MiB row. That row has no Content-Length, so the server learns the size only from
    // the chunk itself.
    const std::string body2MiB(2 * 1024 * 1024, 'x');
    const std::vector<Row> rows {
        {"LongUrl", "GET /" + std::string(20'000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"LongHeader", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20'000, 'a') + "\r\n\r\n", 431},
        {"ManyHeaders",
         "GET / HTTP/1.1\r\nHost: x\r\n" +
             [] {
                 std::string text;
                 // Each line is short, but 2000 of them come to 30,890 bytes, so the header is
                 // refused for its total rather than for one long field.
                 for (int i = 0; i < 2000; ++i)
                     text += "X-H" + std::to_string(i) + ": value\r\n";
                 return text;
             }()
             + "\r\n",
         431},
        {"Body2MiB",
         "POST /echo.asp HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body2MiB.size()) + "\r\n\r\n"
             + body2MiB,
         413},
        {"ChunkedBody2MiB",
         "POST /echo.asp HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n200000\r\n" + body2MiB
             + "\r\n0\r\n\r\n",
         413},
        {"FormFields5000",
         "POST /echo.asp HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: "
             + std::to_string(fields5000.size()) + "\r\n\r\n" + fields5000,
         413},
        {"QueryFields5000", "GET /echo.asp?" + fields5000.substr(0, 14'000) + " HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"Garbage", "HELLO\r\n\r\n", 400},
    };
    // The query row is cut to 14,000 characters, which still holds over 1,800 fields but is
    // shorter than the 20,000-character URL refused with 414. Its 400 therefore comes from the
    // fields and not from the length.
    for (const Row& row : rows) {
        TestClient client(port);
        // The server may answer before it has taken the whole request, and a 2 MiB send can block
        // once the socket buffers are full. Sending on a second thread lets the reply be read
        // meanwhile. The thread uses client and row by reference, so it is joined before either
        // goes away.
        std::thread sender([&] { client.send(row.request); });
        const auto reply = client.read();
        sender.join();
        ASSERT_TRUE(reply) << row.name;
        EXPECT_EQ(reply->result_int(), row.status) << row.name;
        // After such a refusal the rest of the request may still be on its way and must not be
        // read as a new request, so the connection is closed.
        EXPECT_TRUE(client.closedWithin(3s)) << row.name;
    }
    EXPECT_EQ(runner.calls, 0);
    EXPECT_EQ(fetchOnce(port, "/index.htm")->result_int(), 200);
}

// A body whose end two readers could place differently, with a second request hidden after it: refused
// whole, the hidden request never run.
TEST_F(ServerTest, AmbiguousBodyFraming_RefusedAndNothingSmuggled)
{
    start();
    const std::string hidden = "GET /echo.asp?smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string chunk = "0\r\n\r\n";
    struct Row
    {
        const char* name;
        std::string headers;
    };
    // The last chunk is 5 bytes and the hidden request 44, so the length is 49. A reader going by
    // the length takes all 49 bytes as body, while one going by the chunks stops after 5 and sees
    // the remaining 44 as a second request.
    const std::string length = std::to_string(chunk.size() + hidden.size());
    for (const Row& row : {
             Row {"LengthThenChunked", "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n"},
             Row {"ChunkedThenLength", "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n"},
             Row {"TwoLengths", "Content-Length: 0\r\nContent-Length: " + length + "\r\n"},
             Row {"ListOfLengths", "Content-Length: 0, " + length + "\r\n"},
             Row {"ChunkedTwice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
             Row {"ChunkedNotLast", "Transfer-Encoding: chunked, identity\r\n"},
             Row {"UnknownCoding", "Transfer-Encoding: xchunked\r\n"},
             Row {"CodingWithoutChunked", "Transfer-Encoding: gzip\r\n"},
         }) {
        TestClient client(port);
        ASSERT_TRUE(client.send("POST /echo.asp HTTP/1.1\r\nHost: x\r\n" + row.headers + "\r\n" + chunk + hidden));
        const auto reply = client.read();
        ASSERT_TRUE(reply) << row.name;
        EXPECT_EQ(reply->result_int(), 400) << row.name;
        EXPECT_TRUE(client.closedWithin(3s)) << row.name;
    }
    // Zero calls means that neither the POST nor the request hidden behind it reached a page.
    EXPECT_EQ(runner.calls, 0);
}

TEST_F(ServerTest, SlowClient_DroppedWhileOthersServed)
{
    start(); // a whole request within 1 s of its first byte
    TestClient slow(port);
    const std::string request = "GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    std::atomic<bool> dropped {false};
    // Sends 36 characters at 200 ms each, over 7 s in all, so the request cannot be complete
    // within its limit of 1 s. Every byte arrives well before an idle limit of a second would
    // pass, so the limit has to cover the request as a whole. The thread ends early once a send
    // fails.
    std::thread trickle([&] {
        for (char c : request) {
            if (!slow.send(std::string_view(&c, 1))) {
                dropped = true;
                return;
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    std::this_thread::sleep_for(300ms);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fetchOnce(port, "/index.htm")->result_int(), 200);
    // The five fetches start while the slow request is still open; had they queued behind it, they
    // would take longer than this.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 900ms);
    EXPECT_TRUE(slow.closedWithin(3s));
    trickle.join();
    const QByteArray log = logText();
    // Five lines with status 200 are those of the fetches; the dropped request must not be logged
    // as answered.
    EXPECT_EQ(log.count(" 200 "), 5);
}

TEST_F(ServerTest, LoopingPage_500WithinBudget_ServerKeepsServing)
{
    start();
    runner.budget = 500ms;
    TestClient looping(port);
    ASSERT_TRUE(looping.send("GET /loop.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
    // Gives the page time to start looping, so that the file below is fetched while the page is
    // busy.
    std::this_thread::sleep_for(50ms);
    // The sockets are not held up meanwhile.
    EXPECT_EQ(fetchOnce(port, "/index.htm")->result_int(), 200);
    const auto started = std::chrono::steady_clock::now();
    const auto reply = looping.read();
    ASSERT_TRUE(reply);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(reply->result_int(), 500);
    EXPECT_NE(reply->body().find("Script timed out"), std::string::npos);
    // The page that ran out of time must release its worker and leave its connection usable, as
    // this request goes out through the same client.
    EXPECT_EQ(looping.request("GET", "/echo.asp")->result_int(), 200);
}

// A page's response the server cannot send (Beast holds no field value beyond 64 KiB) and a page worker that
// throws: each a 500 page and a line in the log, and the server goes on serving.
TEST_F(ServerTest, PageBeyondTheHeaderLimitOrThrowing_500AndServing)
{
    start();
    // The page for 100 sets a cookie of 305 characters, three per unit and five more. On that
    // scale 6000 gives 18,005, above the server's 16,384 but within Beast's 64 KiB, and 22000
    // gives 66,005, which is above both.
    for (const char* target : {"/cookie.asp?22000", "/cookie.asp?6000", "/throw.asp"}) {
        TestClient client(port);
        const auto reply = client.request("GET", target);
        ASSERT_TRUE(reply) << target;
        EXPECT_EQ(reply->result_int(), 500) << target;
        EXPECT_EQ(reply->count(Field::set_cookie), 0U) << target;
        EXPECT_EQ(client.request("GET", "/index.htm")->result_int(), 200) << target;
    }
    const auto small = fetchOnce(port, "/cookie.asp?100");
    EXPECT_EQ(small->result_int(), 200);
    EXPECT_EQ(header(*small, "Set-Cookie").size(), 305U);
    server->stop();
    const QByteArray log = logText();
    // The two oversized cookies are both reported against the server's own limit, the larger one
    // too, and the throwing page is logged with the text of its exception.
    EXPECT_EQ(log.count("more than the server's limit of 16384"), 2) << log.toStdString();
    EXPECT_EQ(log.count("The page could not be run: field value too large."), 1) << log.toStdString();
}

TEST_F(ServerTest, ScriptError_DetailsForLocalOnly_LogAlways)
{
    auto options = this->options();
    // Behind a proxy the forwarded address decides who the client is, so one machine can play both
    // a local and a remote visitor.
    options.behindProxy = true;
    start(options);
    const auto local = fetchOnce(port, "/error.asp", "X-Forwarded-For: 127.0.0.1\r\n");
    EXPECT_EQ(local->result_int(), 500);
    for (const char* part : {"Type mismatch", "/error.asp, line 7, column 3", "800a000d", "(13)"})
        EXPECT_NE(local->body().find(part), std::string::npos) << part;
    const auto remote = fetchOnce(port, "/error.asp", "X-Forwarded-For: 203.0.113.9\r\n");
    EXPECT_EQ(remote->result_int(), 500);
    EXPECT_NE(remote->body().find("An error occurred"), std::string::npos);
    EXPECT_EQ(remote->body().find("Type mismatch"), std::string::npos);
    EXPECT_EQ(remote->body().find("error.asp"), std::string::npos);
    // The log has the details for both requests, including the remote one whose visitor saw only
    // the general message.
    EXPECT_EQ(logText().count("Type mismatch"), 2);
}

TEST_F(ServerTest, ForwardedHeaders_TrustedOnlyBehindProxy)
{
    start();
    const char* forwarded = "X-Forwarded-For: 198.51.100.7\r\nX-Forwarded-Proto: https\r\n";
    const auto direct = fetchOnce(port, "/echo.asp", forwarded);
    // Without a proxy anyone could write these fields, so the connection's own address and scheme
    // are used and the fields have no effect.
    EXPECT_NE(direct->body().find("remote=127.0.0.1 https=0 local=1"), std::string::npos) << direct->body();
    server->stop();
    auto options = this->options();
    options.behindProxy = true;
    start(options);
    const auto proxied = fetchOnce(port, "/echo.asp", forwarded);
    EXPECT_NE(proxied->body().find("remote=198.51.100.7 https=1 local=0"), std::string::npos) << proxied->body();
    // A browser's own fields come first; the proxy's, added after them, are the ones that count.
    const auto spoofed = fetchOnce(port, "/echo.asp",
                                   "X-Forwarded-For: 127.0.0.1\r\nX-Forwarded-Proto: https\r\n"
                                   "X-Forwarded-For: 198.51.100.7\r\nX-Forwarded-Proto: http\r\n");
    EXPECT_NE(spoofed->body().find("remote=198.51.100.7 https=0 local=0"), std::string::npos) << spoofed->body();
}

TEST_F(ServerTest, RateLimit_429BeyondItBehindProxy_NeverForLoopback)
{
    auto options = this->options();
    options.behindProxy = true;
    options.requestsPerSecondPerClient = 3;
    start(options);
    TestClient client(port);
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        const auto reply = client.request("GET", "/index.htm", "X-Forwarded-For: 203.0.113.9\r\n");
        ASSERT_TRUE(reply);
        if (reply->result_int() == 429) {
            ++refused;
            EXPECT_EQ(header(*reply, "Retry-After"), "1");
        }
    }
    // Two seconds allow 2 x 3 = 6 requests, which leaves at least 10 - 6 = 4 refused.
    EXPECT_GE(refused, 4); // 10 requests span at most two seconds of 3 each
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(client.request("GET", "/index.htm", "X-Forwarded-For: 127.0.0.1\r\n")->result_int(), 200);
    // The count is kept per address: the neighbouring address is served although the previous one
    // has used up its share.
    EXPECT_EQ(client.request("GET", "/index.htm", "X-Forwarded-For: 203.0.113.10\r\n")->result_int(), 200);
}

TEST_F(ServerTest, LogLine_NoQueryFormOrCookie)
{
    start();
    TestClient client(port);
    const auto reply = client.request("POST", "/echo.asp?cc=4111111111111111&name=Zoe",
                                      "Content-Type: application/x-www-form-urlencoded\r\nCookie: Toys=name=Zoe\r\n",
                                      "cc=4111111111111111&expiration=12%2F29&address=Elm+Street");
    ASSERT_EQ(reply->result_int(), 200);
    fetchOnce(port, "/4111111111111111.htm");
    server->stop();
    const QByteArray log = logText();
    EXPECT_TRUE(log.contains(" POST /echo.asp 200 ")) << log.toStdString();
    // Digits in a path can be a card number as well, so the 16 digits are logged as 16 # signs.
    // The query, form and cookies are left out altogether.
    EXPECT_TRUE(log.contains(" GET /################.htm 404 ")) << log.toStdString();
    for (const char* secret : {"4111", "Zoe", "cc=", "Elm", "Toys", "expiration"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    // One line per request and nothing more, so the values cannot have been written in an extra
    // line either.
    EXPECT_EQ(log.count('\n'), 2);
}

TEST_F(ServerTest, LogLine_NamesTheClient_ForwardedBehindProxy)
{
    start();
    fetchOnce(port, "/index.htm", "X-Forwarded-For: 198.51.100.7\r\n");
    server->stop();
    auto options = this->options();
    options.behindProxy = true;
    start(options);
    fetchOnce(port, "/style.css", "X-Forwarded-For: 198.51.100.7\r\n");
    // A request refused on its header alone names its client as well.
    TestClient refused(port);
    // Here chunked comes last, so the end of the body is clear, but the coding before it is not
    // supported: 501. Lists that do not end in chunked are refused with 400 in the framing test.
    ASSERT_TRUE(refused.send("POST /echo.asp HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 198.51.100.8\r\n"
                             "Transfer-Encoding: identity, chunked\r\n\r\n0\r\n\r\n"));
    const auto refusal = refused.read();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->result_int(), 501);
    server->stop();
    const QByteArray log = logText();
    // The first server's line is still there after the second has run, so a restart adds to the
    // log instead of replacing it.
    EXPECT_TRUE(log.contains("Z 127.0.0.1 GET /index.htm 200 ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Z 198.51.100.7 GET /style.css 200 ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Z 198.51.100.8 POST /echo.asp 501 ")) << log.toStdString();
}

TEST_F(ServerTest, ClientClosesMidResponse_ServerKeepsServing)
{
    start();
    for (int i = 0; i < 3; ++i) {
        TestClient client(port);
        ASSERT_TRUE(client.send("GET /big.zip HTTP/1.1\r\nHost: x\r\n\r\n"));
        // The file is 8 MiB, so after 20 ms the server is likely still writing when the client
        // goes away.
        std::this_thread::sleep_for(20ms);
        client.close();
    }
    {
        TestClient client(port);
        ASSERT_TRUE(client.send("GET /slow.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
        client.close();
    }
    const auto big = fetchOnce(port, "/big.zip");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body().size(), 8U * 1024 * 1024);
    EXPECT_EQ(big->body(), std::string(8U * 1024 * 1024, 'b'));
    // Waits until the abandoned page has finished and its answer has found no client, so that the
    // last request shows the server surviving that too.
    std::this_thread::sleep_for(runner.slowTime + 100ms);
    EXPECT_EQ(fetchOnce(port, "/echo.asp")->result_int(), 200);
}

TEST_F(ServerTest, TwoHundredConnectionsAtOnce_AllAnswered)
{
    start();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 200; ++i) {
        // From ten loopback addresses, as ten machines within the connections one address may keep.
        clients.push_back(std::make_unique<TestClient>(port, "127.0.0.1", 5s, "127.0.0." + std::to_string(i % 10 + 1)));
        ASSERT_TRUE(clients.back()->isConnected());
    }
    // Every request is sent before the first answer is read, so all 200 connections are open and
    // waiting together.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(clients[i]->send(i % 2 ? "GET /echo.asp HTTP/1.1\r\nHost: x\r\n\r\n"
                                           : "GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n"));
    int answered = 0;
    for (auto& client : clients) {
        const auto reply = client->read();
        // Adds one for a reply with status 200 and nothing for a missing or different one, so the
        // final comparison shows how many clients went without.
        answered += reply && reply->result_int() == 200;
    }
    EXPECT_EQ(answered, 200);
}

// Connections whose requests are being answered are never closed to make room: a new one is, at once.
TEST_F(ServerTest, ConnectionCap_NewOnesClosedAtOnceWhileAllAreAnswered)
{
    auto options = this->options();
    options.maxConnections = 5;
    options.idleTimeout = 5s;
    start(options);
    // The five pages stay busy for 1.5 s. The sixth connection comes after about 100 ms and has to
    // be closed within 1 s, before any page is done and could have made room.
    runner.slowTime = 1500ms;
    std::vector<std::unique_ptr<TestClient>> held;
    for (int i = 0; i < 5; ++i) {
        held.push_back(std::make_unique<TestClient>(port));
        ASSERT_TRUE(held.back()->send("GET /slow.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
    }
    std::this_thread::sleep_for(100ms);
    TestClient beyond(port);
    EXPECT_TRUE(beyond.closedWithin(1s));
    ASSERT_EQ(held.front()->read()->result_int(), 200);
    held.front()->close();
    // Once one closes, a new one is served again.
    std::optional<Reply> reply;
    // The server notices the closed connection a moment later, so a fetch can still be turned
    // away. Up to 50 tries with 20 ms pauses allow about a second for it.
    for (int attempt = 0; attempt < 50 && !reply; ++attempt) {
        std::this_thread::sleep_for(20ms);
        reply = fetchOnce(port, "/index.htm");
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200);
}

TEST_F(ServerTest, Stop_FinishesRequestsInFlight)
{
    start();
    runner.slowTime = 500ms;
    TestClient client(port);
    ASSERT_TRUE(client.send("GET /slow.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
    TestClient idle(port);
    ASSERT_EQ(idle.request("GET", "/index.htm")->result_int(), 200);
    std::this_thread::sleep_for(100ms);
    const auto started = std::chrono::steady_clock::now();
    // stop() waits for the running page, so it gets its own thread while this one reads the
    // answer. The page is then about 100 ms into its 500 ms.
    std::thread stopper([this] { server->stop(); });
    const auto reply = client.read();
    stopper.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result_int(), 200);
    // The last answer tells the client that the connection will close, so that it sends no further
    // request on it.
    EXPECT_FALSE(reply->keep_alive());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_TRUE(idle.closedWithin(1s));
    EXPECT_FALSE(TestClient(port).isConnected());
}

TEST_F(ServerTest, Stop_CancelsAPageBeyondTheGrace)
{
    auto options = this->options();
    // With a page budget of 60 s, the page would not end by itself for a minute. A stop within 3 s
    // therefore shows that the page is cancelled once the 200 ms of grace are over.
    options.stopGrace = 200ms;
    start(options);
    runner.budget = 60s; // a page that would loop far longer than anyone waits
    TestClient client(port);
    ASSERT_TRUE(client.send("GET /loop.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::this_thread::sleep_for(100ms);
    const auto started = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

// The session cap is the page host's own setting; SiteServerTest shows it reaching the host.
TEST_F(ServerTest, Start_ListensOnBothLoopbacks)
{
    start();
    EXPECT_EQ(server->address(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    // A machine without IPv6 has only the first endpoint, and the rest of the check is skipped
    // there. Where both exist, they must share one port.
    if (server->endpoints().size() == 2) {
        EXPECT_EQ(server->endpoints()[1], QStringLiteral("[::1]:%1").arg(port));
        TestClient v6(port, "::1");
        ASSERT_TRUE(v6.isConnected());
        EXPECT_EQ(v6.request("GET", "/index.htm")->result_int(), 200);
    }
}

TEST_F(ServerTest, Start_RefusesMissingFolderAndBusyPort)
{
    auto options = this->options();
    options.siteFolder = site.site.file(QStringLiteral("nothing"));
    kiv::webserver::Server missing(options, runner);
    EXPECT_FALSE(missing.start());
    start();
    // Fresh options bring back a valid site folder, so the port already held by the running server
    // is the only reason left to fail.
    options = this->options();
    options.port = port;
    kiv::webserver::Server busy(options, runner);
    const auto result = busy.start();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.contains(QString::number(port))) << result.error().message.toStdString();
    options.listen = QStringLiteral("localhost:80");
    EXPECT_FALSE(kiv::webserver::Server(options, runner).start());
}
