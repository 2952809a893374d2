/*
 * Runs a server through runUntilSignal inside the test process and checks what it prints and which
 * exit code it returns. Each test passes temporary files in place of standard output and standard
 * error, lets the run end through a signal the process sends itself or through a failed start, and
 * only then reads the files back.
 */
#include "serverfixture.h"
#include "webserver/serve.h"

#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Writing leaves the position at the end of the file, so it is rewound first; a read of zero bytes
// ends the loop.
QByteArray readAll(std::FILE* file)
{
    std::rewind(file);
    QByteArray text;
    char chunk[1024];
    while (const size_t n = std::fread(chunk, 1, sizeof chunk, file))
        text.append(chunk, static_cast<qsizetype>(n));
    return text;
}

} // namespace

using Serve = ServerFixture;

TEST_F(Serve, PrintsOneLine_StopsOnSigtermAfterRequestInFlight)
{
    runner.slowTime = 400ms;
    kiv::webserver::Server server(options(), runner);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::optional<Reply> inFlight;
    std::thread client;
    const int code = kiv::webserver::runUntilSignal(server,
                                                    [&](const QString& address) {
                                                        EXPECT_EQ(address, server.address());
                                                        // A thread of its own lets the callback return while
                                                        // the request is under way. SIGTERM comes about 100
                                                        // ms into a page that takes 400 ms, so the stop
                                                        // begins with the page still running.
                                                        client = std::thread([&] {
                                                            TestClient slow(server.port());
                                                            slow.send("GET /slow.asp HTTP/1.1\r\nHost: x\r\n\r\n");
                                                            std::this_thread::sleep_for(100ms);
                                                            ::kill(::getpid(), SIGTERM);
                                                            inFlight = slow.read();
                                                        });
                                                    },
                                                    {out, err, {}});
    // The thread writes inFlight, so it is joined before that is read.
    client.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readAll(out), QStringLiteral("http://127.0.0.1:%1/\n").arg(server.port()).toUtf8());
    EXPECT_EQ(readAll(err), QByteArray());
    ASSERT_TRUE(inFlight);
    EXPECT_EQ(inFlight->result_int(), 200);
    std::fclose(out);
    std::fclose(err);
}

TEST_F(Serve, ListenAsked_SaidOnStandardError)
{
    auto options = this->options();
    // Port 0 lets the system pick a free port, hence server.port() in the expected text.
    options.listen = QStringLiteral("127.0.0.1:0");
    kiv::webserver::Server server(options, runner);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The signal is raised within the callback, so one that arrives before the callback returns
    // must still end the run with code 0.
    const int code
        = kiv::webserver::runUntilSignal(server, [](const QString&) { ::kill(::getpid(), SIGINT); }, {out, err, {}});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readAll(out).count('\n'), 1);
    EXPECT_EQ(readAll(err), QStringLiteral("Listening on 127.0.0.1:%1 as asked.\n").arg(server.port()).toUtf8());
    std::fclose(out);
    std::fclose(err);
}

TEST_F(Serve, CannotStart_ReasonAndExitCodeOne)
{
    auto options = this->options();
    options.siteFolder = site.site.file(QStringLiteral("nothing"));
    kiv::webserver::Server server(options, runner);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(kiv::webserver::runUntilSignal(server, {}, {out, err, {}}), 1);
    EXPECT_TRUE(readAll(out).isEmpty());
    EXPECT_TRUE(readAll(err).contains("does not exist"));
    std::fclose(out);
    std::fclose(err);
}
