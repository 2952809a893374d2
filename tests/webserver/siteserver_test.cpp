// The page host behind the server: pages run through it, its errors become the server's 500 page, a stop
// cancels a running page, the program's stored server and page host settings reach the server and the
// host, and the preview serves and re-opens a folder.
#include "asphost/pagehost.h"
#include "platform/services.h"
#include "sitegen/storefront.h"
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"
#include "tempfolder.h"
#include "testclient.h"
#include "webserver/preview.h"
#include "webserver/siteserver.h"

#include <QSettings>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>

using namespace kiv;
using namespace std::chrono_literals;

namespace {

class SiteServerTest : public ::testing::Test
{
protected:
    SiteServerTest()
    {
        windows.useAsWindowsDirectory();
        platform::Settings settings;
        settings.winDir = windows.path();
        services = std::make_unique<platform::Services>(settings);
        site.write(QStringLiteral("hello.asp"),
                   "<% x = 6 * 7 : Session(\"n\") = x %>answer <%= x %> <%= Session(\"n\") %>");
        site.write(QStringLiteral("bad.asp"), "<%\r\nx = 1\r\ny = \"a\" - x\r\n%>");
        site.write(QStringLiteral("loop.asp"), "<% Do\r\nLoop %>");
        site.write(QStringLiteral("index.htm"), "static page");
        site.write(QStringLiteral("scripttimeout.asp"), "<%= Server.ScriptTimeout %>");
        site.write(QStringLiteral("sessiontimeout.asp"), "<%= Session.Timeout %>");
        site.write(QStringLiteral("newuser.asp"),
                   "<% Response.Cookies(\"Toys\")(\"name\") = Request.Form(\"name\") %>welcome");
        site.write(QStringLiteral("header.asp"), "<% Response.AddHeader \"X-Name\", Request.Form(\"name\") %>named");
    }

    asp::HttpRequest request(const QString& page) const
    {
        asp::HttpRequest request;
        request.path = u'/' + page;
        request.pageFile = site.file(page);
        return request;
    }

    // The program's services under settings that hold key=value (as the settings file has them).
    std::unique_ptr<platform::Services> servicesWith(const char* key, const char* value) const
    {
        QSettings store(windows.file(QStringLiteral("settings.ini")), QSettings::IniFormat);
        store.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
        platform::Settings settings = platform::Settings::fromQSettings(store).value();
        settings.winDir = windows.path();
        return std::make_unique<platform::Services>(settings);
    }

    TempFolder windows;
    TempFolder site;
    std::unique_ptr<platform::Services> services;
};

TEST_F(SiteServerTest, PagesRunThroughTheHostOverHttp)
{
    webserver::ServerOptions options = webserver::siteOptions(*services, site.path());
    EXPECT_EQ(options.windowsDirectory, windows.path());
    EXPECT_EQ(options.codePage, services->settings().codePage);
    webserver::SiteServer served(*services, options);
    ASSERT_TRUE(served.server().start());

    const auto page = fetchOnce(served.server().port(), "/hello.asp");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->result_int(), 200);
    EXPECT_NE(page->body().find("answer 42"), std::string::npos);
    EXPECT_NE(std::string((*page)[boost::beast::http::field::set_cookie]).find("ASPSESSIONID="), std::string::npos);
    EXPECT_NE(std::string((*page)[boost::beast::http::field::set_cookie]).find("; SameSite=Strict"), std::string::npos);

    // A local client sees where the error stood, as a Windows server shows it.
    const auto failed = fetchOnce(served.server().port(), "/bad.asp");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->result_int(), 500);
    EXPECT_NE(failed->body().find("Microsoft VBScript runtime error '800a000d'"), std::string::npos) << failed->body();
    EXPECT_NE(failed->body().find("Type mismatch"), std::string::npos);
    EXPECT_NE(failed->body().find("/bad.asp, line 3"), std::string::npos) << failed->body();
}

// The name a shopper enters goes into a cookie or a header the page sets; one beyond what the server can
// send is a 500 page, and the server goes on serving everyone.
TEST_F(SiteServerTest, AnOversizedCookieOrHeader_500PageAndTheServerServesOn)
{
    webserver::SiteServer served(*services, webserver::siteOptions(*services, site.path()));
    ASSERT_TRUE(served.server().start());
    const unsigned short port = served.server().port();
    struct Row
    {
        const char* page;
        std::string name;
    };
    for (const Row& row :
         {Row {"/newuser.asp", std::string(22'000, '-')}, Row {"/newuser.asp", std::string(65'500, 'A')},
          Row {"/header.asp", std::string(65'500, 'A')}}) {
        TestClient client(port);
        const auto reply = client.request("POST", row.page, "Content-Type: application/x-www-form-urlencoded\r\n",
                                          "name=" + row.name);
        ASSERT_TRUE(reply) << row.page;
        EXPECT_EQ(reply->result_int(), 500) << row.page;
        EXPECT_EQ(reply->body().find(row.name), std::string::npos) << row.page;
        const auto next = fetchOnce(port, "/index.htm");
        ASSERT_TRUE(next) << row.page;
        EXPECT_EQ(next->body(), "static page");
    }
    TestClient client(port);
    const auto welcome
        = client.request("POST", "/newuser.asp", "Content-Type: application/x-www-form-urlencoded\r\n", "name=Zoe");
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->result_int(), 200);
    EXPECT_EQ(welcome->body(), "welcome");
}

// HEAD runs the page as GET would and says the length of the body it leaves out.
TEST_F(SiteServerTest, HeadOfAPage_GetsLengthWithoutTheBody)
{
    webserver::SiteServer served(*services, webserver::siteOptions(*services, site.path()));
    ASSERT_TRUE(served.server().start());
    TestClient client(served.server().port());
    const auto get = client.request("GET", "/hello.asp");
    ASSERT_TRUE(get);
    ASSERT_FALSE(get->body().empty());
    const auto head = client.request("HEAD", "/hello.asp");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->result_int(), 200);
    EXPECT_EQ(std::string((*head)[boost::beast::http::field::content_length]), std::to_string(get->body().size()));
    EXPECT_TRUE(head->body().empty());
    // Nothing of the body came: the next answer parses from its first byte.
    EXPECT_EQ(client.request("GET", "/index.htm")->body(), "static page");
}

// A stored text setting and the server option it becomes.
struct StoredText
{
    const char* key;
    const char* stored;
    QString webserver::ServerOptions::*option;
    const char* expected;
};

void PrintTo(const StoredText& row, std::ostream* out)
{
    *out << row.key << '=' << row.stored;
}

class TextSettingTest : public SiteServerTest, public ::testing::WithParamInterface<StoredText>
{
};

TEST_P(TextSettingTest, ReachesTheServersOptions)
{
    const StoredText& row = GetParam();
    EXPECT_EQ(webserver::siteOptions(*servicesWith(row.key, row.stored), site.path()).*row.option,
              QString::fromLatin1(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextSettingTest,
    ::testing::Values(StoredText {"server/contentTypes", "mp4=video/mp4", &webserver::ServerOptions::extraContentTypes,
                                  "mp4=video/mp4"},
                      StoredText {"server/cacheControl", "max-age=3600", &webserver::ServerOptions::cacheControl,
                                  "max-age=3600"},
                      StoredText {"server/cacheControl", "", &webserver::ServerOptions::cacheControl, ""},
                      StoredText {"other/key", "x", &webserver::ServerOptions::cacheControl, "no-cache"}));

// What a site served with those services takes from the settings: a server option, or what the page host
// holds or tells a page.
using SiteReading = int (*)(const platform::Services& services, const QString& site);

template<int webserver::ServerOptions::*option>
int serverOption(const platform::Services& services, const QString& site)
{
    return webserver::siteOptions(services, site).*option;
}

int hostSessionCap(const platform::Services& services, const QString& site)
{
    webserver::SiteServer served(services, webserver::siteOptions(services, site));
    return served.runner().host().sessions().cap();
}

// The number a page of the site writes, run through the host.
template<const char* page> int pageSays(const platform::Services& services, const QString& site)
{
    webserver::SiteServer served(services, webserver::siteOptions(services, site));
    asp::HttpRequest request;
    request.path = u'/' + QString::fromLatin1(page);
    request.pageFile = site + request.path;
    const auto result = served.runner().run(request, {});
    return result ? result->body.toInt() : -1;
}

constexpr char kScriptTimeoutPage[] = "scripttimeout.asp";
constexpr char kSessionTimeoutPage[] = "sessiontimeout.asp";

// A stored setting and what the site takes from it; a value out of range or no number keeps the default.
struct StoredLimit
{
    const char* key;
    const char* stored;
    SiteReading read;
    int expected;
};

void PrintTo(const StoredLimit& row, std::ostream* out)
{
    *out << row.key << '=' << row.stored;
}

class ServerSettingTest : public SiteServerTest, public ::testing::WithParamInterface<StoredLimit>
{
};

TEST_P(ServerSettingTest, ReachesTheServersOptions)
{
    const StoredLimit& row = GetParam();
    EXPECT_EQ(row.read(*servicesWith(row.key, row.stored), site.path()), row.expected) << row.key << '=' << row.stored;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerSettingTest,
    ::testing::Values(
        StoredLimit {"server/pageThreads", "3", &serverOption<&webserver::ServerOptions::pageThreads>, 3},
        StoredLimit {"server/pageThreads", "-1", &serverOption<&webserver::ServerOptions::pageThreads>, 0},
        StoredLimit {"server/pageThreads", "many", &serverOption<&webserver::ServerOptions::pageThreads>, 0},
        StoredLimit {"server/ioThreads", "3", &serverOption<&webserver::ServerOptions::ioThreads>, 3},
        StoredLimit {"server/ioThreads", "", &serverOption<&webserver::ServerOptions::ioThreads>, 0},
        StoredLimit {"server/ioThreads", "-2", &serverOption<&webserver::ServerOptions::ioThreads>, 0},
        StoredLimit {"server/maxConnections", "20", &serverOption<&webserver::ServerOptions::maxConnections>, 20},
        StoredLimit {"server/maxConnections", "0", &serverOption<&webserver::ServerOptions::maxConnections>, 512},
        StoredLimit {"server/maxConnections", "1e9", &serverOption<&webserver::ServerOptions::maxConnections>, 512},
        StoredLimit {"server/maxConnectionsPerAddress", "4",
                     &serverOption<&webserver::ServerOptions::maxConnectionsPerAddress>, 4},
        StoredLimit {"server/maxConnectionsPerAddress", "0",
                     &serverOption<&webserver::ServerOptions::maxConnectionsPerAddress>, 32},
        StoredLimit {"server/maxSessions", " 7 ", &hostSessionCap, 7},
        StoredLimit {"server/maxSessions", "", &hostSessionCap, 10'000},
        StoredLimit {"server/maxSessions", "0", &hostSessionCap, 10'000},
        StoredLimit {"server/requestsPerSecond", "2",
                     &serverOption<&webserver::ServerOptions::requestsPerSecondPerClient>, 2},
        StoredLimit {"server/requestsPerSecond", "-5",
                     &serverOption<&webserver::ServerOptions::requestsPerSecondPerClient>, 0},
        StoredLimit {"server/requestsPerSecond", "two",
                     &serverOption<&webserver::ServerOptions::requestsPerSecondPerClient>, 0},
        StoredLimit {"asp/sessionCap", "9", &hostSessionCap, 9},
        StoredLimit {"asp/scriptTimeout", "7", &pageSays<kScriptTimeoutPage>, 7},
        StoredLimit {"asp/scriptTimeout", "0", &pageSays<kScriptTimeoutPage>, 90},
        StoredLimit {"asp/sessionTimeout", "3", &pageSays<kSessionTimeoutPage>, 3},
        StoredLimit {"asp/sessionTimeout", "-3", &pageSays<kSessionTimeoutPage>, 20}));

// The cookies of a response as one Cookie header, ASPSESSIONID and the pages' own.
std::string cookiesOf(const Reply& reply)
{
    std::string header;
    const auto [first, last] = reply.equal_range(boost::beast::http::field::set_cookie);
    for (auto field = first; field != last; ++field) {
        const std::string value(field->value());
        header += (header.empty() ? "" : "; ") + value.substr(0, value.find(';'));
    }
    return header;
}

// A checkout whose payment names a tax the market does not list records nothing: over HTTP the shopper
// gets the 500 page that says so instead of the thanks, and the server's log says why.
TEST_F(SiteServerTest, CheckoutThatRecordsNothing_Is500ToTheShopperAndTheLogSaysWhy)
{
    store::registerStoreComponent(services->objects(), *services);
    auto merchant = storeclient::StoreClient::create(services->objects()).value();
    for (const char* command : {"newmarket:Toys:", "sellitem:Widget:9.99:A fine widget:::Toys",
                                "tax:CA:0.0725:Toys:", "shipping:Ground:5.00:Toys:"})
        ASSERT_TRUE(merchant.admin({}, {}, QString::fromLatin1(command))) << command;
    ASSERT_TRUE(
        sitegen::writeStorefront({.market = QStringLiteral("Toys"), .folder = site.path()}, *services).complete());
    webserver::ServerOptions options = webserver::siteOptions(*services, site.path());
    options.logFile = windows.file(QStringLiteral("server.log"));
    webserver::SiteServer served(*services, options);
    ASSERT_TRUE(served.server().start());

    TestClient browser(served.server().port());
    const std::string form = "application/x-www-form-urlencoded";
    const auto entered
        = browser.request("POST", "/newuser.asp", "Content-Type: " + form + "\r\n", "name=Zoe&submit=Enter+the+store");
    ASSERT_TRUE(entered);
    ASSERT_EQ(entered->result_int(), 302) << entered->body();
    const std::string cookie = "Cookie: " + cookiesOf(*entered) + "\r\nContent-Type: " + form + "\r\n";
    const auto added = browser.request("POST", "/addtobask.asp", cookie, "Widget=2&buyWidget=ON");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->result_int(), 302) << added->body();
    const auto finished = browser.request("POST", "/finish.asp", cookie,
                                          "address=1+Main+St&city=Springfield&state=CA&zip=90210&country=USA"
                                          "&phone=555&email=z%40x&paytype=creditcard&payment=19.98"
                                          "&cc=4111111111111111&expiration=12%2F29&tax=XX&shipping=Ground");
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->result_int(), 500);
    EXPECT_EQ(finished->body().find("THANK YOU"), std::string::npos) << finished->body();
    EXPECT_NE(finished->body().find("Your order was not recorded, and nothing will be charged."), std::string::npos)
        << finished->body();
    served.server().stop();
    QFile log(options.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("/finish.asp")) << logged.toStdString();
    EXPECT_TRUE(QString::fromUtf8(logged).contains(u"Toys has no tax “XX”; the payment was not recorded."))
        << logged.toStdString();
    EXPECT_EQ(windows.read(QStringLiteral("Toys")).indexOf("address="), -1);
}

TEST_F(SiteServerTest, UnsetServerSettingsKeepTheServersDefaults)
{
    const webserver::ServerOptions options = webserver::siteOptions(*services, site.path());
    const webserver::ServerOptions defaults;
    EXPECT_EQ(options.pageThreads, defaults.pageThreads);
    EXPECT_EQ(options.maxConnections, defaults.maxConnections);
    EXPECT_EQ(options.maxConnectionsPerAddress, defaults.maxConnectionsPerAddress);
    EXPECT_EQ(hostSessionCap(*services, site.path()), 10'000);
    EXPECT_EQ(options.requestsPerSecondPerClient, defaults.requestsPerSecondPerClient);
}

TEST_F(SiteServerTest, TheHostsErrorBecomesAPageError)
{
    webserver::HostPageRunner runner(*services, site.path());
    const auto result = runner.run(request(QStringLiteral("bad.asp")), {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().category, QStringLiteral("Microsoft VBScript runtime error"));
    EXPECT_EQ(result.error().file, QStringLiteral("/bad.asp"));
    EXPECT_EQ(result.error().line, 3);
    EXPECT_GT(result.error().column, 0);
    EXPECT_EQ(result.error().number, 13);
    EXPECT_EQ(result.error().description, QStringLiteral("Type mismatch"));
}

TEST_F(SiteServerTest, AStopRequestEndsARunningPage)
{
    webserver::HostPageRunner runner(*services, site.path());
    std::stop_source stop;
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = runner.run(request(QStringLiteral("loop.asp")), stop.get_token());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_FALSE(result);
}

TEST_F(SiteServerTest, TheSessionCapSettingReachesTheHost)
{
    platform::Settings settings = services->settings();
    settings.serverMaxSessions = 2;
    const platform::Services capped(settings);
    webserver::HostPageRunner runner(capped, site.path());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(runner.run(request(QStringLiteral("hello.asp")), {}));
    EXPECT_EQ(runner.host().sessions().size(), 2);
}

// A page that needs a session the full store will not make is the host's 503, sent as it is.
TEST_F(SiteServerTest, AFullSessionStoreIsA503OverHttp)
{
    platform::Settings settings = services->settings();
    settings.serverMaxSessions = 1;
    const platform::Services capped(settings);
    webserver::SiteServer served(capped, webserver::siteOptions(capped, site.path()));
    ASSERT_TRUE(served.server().start());
    const auto first = fetchOnce(served.server().port(), "/hello.asp");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->result_int(), 200);
    const auto second = fetchOnce(served.server().port(), "/hello.asp");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->result_int(), 503);
    EXPECT_EQ(std::string((*second)[boost::beast::http::field::retry_after]), "60");
    EXPECT_NE(second->body().find("try again in a minute"), std::string::npos) << second->body();
    EXPECT_EQ(served.runner().host().sessions().size(), 1);
}

TEST_F(SiteServerTest, PreviewServesOpensAgainAndFollowsAnotherFolder)
{
    QStringList opened;
    webserver::Preview preview(*services, [&opened](const QString& address) {
        opened << address;
        return true;
    });
    const auto first = preview.open(site.path(), QStringLiteral("index.htm"));
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_TRUE(first->startsWith(QStringLiteral("http://127.0.0.1:")));
    const unsigned short port = QUrl(*first).port();
    const auto page = fetchOnce(port, "/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body(), "static page");

    // The same folder again: the same server, the browser once more.
    EXPECT_EQ(preview.open(site.path(), QStringLiteral("index.htm")).value_or(QString()), *first);
    EXPECT_EQ(opened, QStringList({*first, *first}));

    TempFolder other;
    other.write(QStringLiteral("index.htm"), "other shop");
    const auto second = preview.open(other.path(), QStringLiteral("index.htm"));
    ASSERT_TRUE(second);
    const auto otherPage = fetchOnce(QUrl(*second).port(), "/");
    ASSERT_TRUE(otherPage);
    EXPECT_EQ(otherPage->body(), "other shop");

    preview.stop();
    EXPECT_TRUE(preview.address().isEmpty());
    EXPECT_FALSE(TestClient(QUrl(*second).port()).isConnected());
}

TEST_F(SiteServerTest, PreviewSaysWhenNoBrowserAnswered)
{
    webserver::Preview preview(*services, [](const QString&) { return false; });
    const auto opened = preview.open(site.path(), QStringLiteral("index.htm"));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message.contains(preview.address())) << opened.error().message.toStdString();
    EXPECT_FALSE(preview.address().isEmpty());
}

} // namespace
