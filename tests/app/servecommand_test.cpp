// `storevane serve` as a merchant runs it: the real program on a free port, one address line, a page
// fetched, and a clean stop on SIGTERM; its stored settings are those the window's preview reads.
#include "platform/services.h"
#include "tempfolder.h"
#include "testclient.h"
#include "webserver/preview.h"

#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Served
{
    TempFolder config; // XDG_CONFIG_HOME: the settings file is Kiv/Storevane.conf in it
    QProcess process;
    QString addressLine;
};

// Starts the program (with the program's own options before the command) and waits for its first line on
// standard output.
void startServe(Served& served, const QStringList& arguments, const QString& windows,
                const QStringList& launchOptions = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WinDir"), windows);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), served.config.path());
    served.process.setProcessEnvironment(environment);
    served.process.start(QStringLiteral(STOREVANE_BINARY),
                         launchOptions + QStringList {QStringLiteral("serve")} + arguments);
    ASSERT_TRUE(served.process.waitForStarted(10'000));
    while (!served.process.canReadLine() && served.process.waitForReadyRead(20'000)) { }
    served.addressLine = QString::fromLocal8Bit(served.process.readLine());
}

TEST(ServeCommand, PrintsTheAddressServesAPageAndStopsCleanlyOnSigterm)
{
    TempFolder windows;
    TempFolder site;
    site.write(QStringLiteral("index.asp"), "<%= 20 + 22 %> served");
    Served served;
    startServe(served,
               {QStringLiteral("--folder"), site.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")},
               windows.path());
    ASSERT_TRUE(served.addressLine.endsWith(u'\n')) << served.addressLine.toStdString();
    const QUrl address(served.addressLine.trimmed());
    EXPECT_EQ(address.scheme(), QStringLiteral("http"));
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    ASSERT_GT(address.port(), 0);

    const auto page = fetchOnce(static_cast<unsigned short>(address.port()), "/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->result_int(), 200);
    EXPECT_EQ(page->body(), "42 served");

    ::kill(static_cast<pid_t>(served.process.processId()), SIGTERM);
    ASSERT_TRUE(served.process.waitForFinished(15'000));
    EXPECT_EQ(served.process.exitStatus(), QProcess::NormalExit);
    const QByteArray err = served.process.readAllStandardError();
    EXPECT_EQ(served.process.exitCode(), 0) << err.toStdString();
    // The notice of the address asked for reads as every other message of the command line.
    EXPECT_TRUE(err.startsWith("storevane: Listening on 127.0.0.1:")) << err.toStdString();
    // Exactly one line on standard output.
    EXPECT_TRUE(served.process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(TestClient(static_cast<unsigned short>(address.port())).isConnected());
}

// The rate limit is a setting: a burst from one forwarded shopper's address is refused, loopback never is.
TEST(ServeCommand, TheRequestsPerSecondSettingLimitsAForwardedClient)
{
    TempFolder windows;
    TempFolder site;
    site.write(QStringLiteral("index.htm"), "shop");
    Served served;
    startServe(served, {QStringLiteral("--folder"), site.path(), QStringLiteral("--behind-proxy")}, windows.path(),
               {QStringLiteral("--setting"), QStringLiteral("server/requestsPerSecond=2")});
    const auto port = static_cast<unsigned short>(QUrl(served.addressLine.trimmed()).port());
    ASSERT_GT(port, 0) << served.process.readAllStandardError().toStdString();

    TestClient client(port);
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        const auto reply = client.request("GET", "/index.htm", "X-Forwarded-For: 203.0.113.9\r\n");
        ASSERT_TRUE(reply);
        refused += reply->result_int() == 429 ? 1 : 0;
    }
    EXPECT_GE(refused, 4); // ten requests span a few seconds of two each, at the most
    EXPECT_EQ(client.request("GET", "/index.htm", "X-Forwarded-For: 127.0.0.1\r\n")->result_int(), 200);

    ::kill(static_cast<pid_t>(served.process.processId()), SIGTERM);
    ASSERT_TRUE(served.process.waitForFinished(15'000));
    EXPECT_EQ(served.process.exitCode(), 0);
}

TEST(ServeCommand, AMissingFolderIsRefusedWithASentence)
{
    TempFolder windows;
    Served served;
    startServe(served, {QStringLiteral("--folder"), windows.file(QStringLiteral("nowhere"))}, windows.path());
    ASSERT_TRUE(served.process.state() == QProcess::NotRunning || served.process.waitForFinished(15'000));
    EXPECT_EQ(served.process.exitCode(), 1);
    EXPECT_TRUE(served.addressLine.isEmpty());
    EXPECT_TRUE(served.process.readAllStandardError().contains("nowhere"));
}

// The window's preview makes its services from the stored settings as `storevane serve` does, so a page
// sees the same page host settings through both.
TEST(ServeCommand, ServesWithTheStoredSettingsThePreviewReads)
{
    TempFolder windows;
    TempFolder site;
    site.write(QStringLiteral("limits.asp"), "<%= Server.ScriptTimeout %>/<%= Session.Timeout %>");
    Served served;
    const QString stored
        = served.config.write(QStringLiteral("Kiv/Storevane.conf"), "[asp]\nscriptTimeout=7\nsessionTimeout=3\n");
    startServe(served, {QStringLiteral("--folder"), site.path()}, windows.path());
    const auto port = static_cast<unsigned short>(QUrl(served.addressLine.trimmed()).port());
    ASSERT_GT(port, 0) << served.process.readAllStandardError().toStdString();
    const auto page = fetchOnce(port, "/limits.asp");
    ::kill(static_cast<pid_t>(served.process.processId()), SIGTERM);
    ASSERT_TRUE(served.process.waitForFinished(15'000));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body(), "7/3");

    auto settings = kiv::platform::Settings::fromQSettings(QSettings(stored, QSettings::IniFormat));
    ASSERT_TRUE(settings);
    settings->winDir = windows.path();
    const kiv::platform::Services services(*settings);
    kiv::webserver::Preview preview(services, [](const QString&) { return true; });
    const auto address = preview.open(site.path(), {});
    ASSERT_TRUE(address) << address.error().message.toStdString();
    const auto previewed = fetchOnce(static_cast<unsigned short>(QUrl(*address).port()), "/limits.asp");
    ASSERT_TRUE(previewed);
    EXPECT_EQ(previewed->body(), page->body());
}

} // namespace
