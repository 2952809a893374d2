#include "webserver/errorpage.h"
#include "webserver/requestlog.h"

#include <gtest/gtest.h>

using namespace kiv::webserver;
using namespace Qt::StringLiterals;

TEST(RequestLog, Line_HasTimeClientMethodPathStatusBytesMicroseconds)
{
    const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    const QByteArray line = RequestLog::formatLine(LoggedRequest {"POST", "/finish.asp?cc=4111111111111111", 200, 512,
                                                                  std::chrono::microseconds(840), u"203.0.113.5"_s},
                                                   time);
    EXPECT_EQ(line, QByteArray("2023-11-14T22:13:20.123Z 203.0.113.5 POST /finish.asp 200 512 840\n"));
    EXPECT_EQ(RequestLog::formatLine(LoggedRequest {"GET", "/", 200, 1, std::chrono::microseconds(1)}, time),
              QByteArray("2023-11-14T22:13:20.123Z - GET / 200 1 1\n"));
}

TEST(RequestLog, Path_MaskedCutAndEscaped)
{
    EXPECT_EQ(RequestLog::loggablePath("/card/4111111111111111/x.htm"), QByteArray("/card/################/x.htm"));
    EXPECT_EQ(RequestLog::loggablePath("/item12345.htm"), QByteArray("/item12345.htm"));
    EXPECT_EQ(RequestLog::loggablePath("/a b\x01"), QByteArray("/a%20b%01"));
    EXPECT_EQ(RequestLog::loggablePath(""), QByteArray("-"));
    EXPECT_EQ(RequestLog::loggablePath(QByteArray(1000, 'a')), QByteArray(256, 'a') + "...");
}

TEST(RequestLog, CardNumberEncodedGroupedOrAtTheCut_IsMasked)
{
    // Percent-encoded digits, grouped digits, and a number the cut would have split.
    EXPECT_EQ(RequestLog::loggablePath("/%34%3111111111111111.htm"), QByteArray("/################.htm"));
    EXPECT_EQ(RequestLog::loggablePath("/4111-1111-1111-1111/x"), QByteArray("/################/x"));
    EXPECT_EQ(RequestLog::loggablePath("/4111%201111%2D1111+1111/x"), QByteArray("/################/x"));
    EXPECT_EQ(RequestLog::loggablePath(QByteArray(QByteArray(250, 'a') + "4111111111111111")),
              QByteArray(250, 'a') + "######...");
    // Short groups stay as they are.
    EXPECT_EQ(RequestLog::loggablePath("/2026-12-21/item-12.htm"), QByteArray("/2026-12-21/item-12.htm"));
}

// The page host's own errors (a missing include) read as under `storevane asp`: by their name, not as a
// number it made up for them.
TEST(ErrorPage, HostErrorNamedAsThePageHostNamesIt)
{
    const PageError error {.category = QStringLiteral("Active Server Pages error"),
                           .file = QStringLiteral("/storefront.asp"),
                           .line = 3,
                           .column = 1,
                           .number = 0x1007e,
                           .description = QStringLiteral("Include file not found: “top.inc”."),
                           .code = QStringLiteral("ASP 0126")};
    const QByteArray local = scriptErrorPage(error, true);
    EXPECT_TRUE(local.contains("Active Server Pages error 'ASP 0126'")) << local.toStdString();
    EXPECT_TRUE(local.contains("/storefront.asp, line 3, column 1")) << local.toStdString();
    for (const char* part : {"0001007e", "65662"})
        EXPECT_FALSE(local.contains(part)) << part;
    EXPECT_EQ(scriptErrorLogText(error),
              QByteArray("Active Server Pages error ASP 0126 in /storefront.asp, line 3, "
                         "column 1: Include file not found: “top.inc”."));
}

TEST(ErrorPage, LocalNamesEverything_RemoteNothing)
{
    const PageError error {.category = QStringLiteral("VBScript runtime error"),
                           .file = QStringLiteral("/storefront.asp"),
                           .line = 12,
                           .column = 5,
                           .number = 13,
                           .description = QStringLiteral("Type mismatch: '<b>'")};
    const QByteArray local = scriptErrorPage(error, true);
    for (const char* part : {"VBScript runtime error", "800a000d", "(13)", "Type mismatch: '&lt;b&gt;'",
                             "/storefront.asp, line 12, column 5"})
        EXPECT_TRUE(local.contains(part)) << part << "\n" << local.toStdString();
    const QByteArray remote = scriptErrorPage(error, false);
    EXPECT_TRUE(remote.contains("An error occurred"));
    for (const char* part : {"storefront", "Type mismatch", "13"})
        EXPECT_FALSE(remote.contains(part)) << part;
    EXPECT_EQ(scriptErrorLogText(error),
              QByteArray("VBScript runtime error 13 (800a000d) in /storefront.asp, line 12, column 5: Type mismatch: "
                         "'<b>'"));
}
