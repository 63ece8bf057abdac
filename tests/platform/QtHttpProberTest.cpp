/*
 * Drives QtHttpProber against real loopback sockets and checks the one yes-or-no answer it hands
 * to its callback. Most cases go through probeOnce, which starts a probe and turns the Qt event
 * loop until the callback has run. An empty optional there means that no callback came, so
 * comparing with false also proves that an answer arrived. The cancellation case turns the loop
 * itself, because it expects silence.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>

#include "HttpTestServer.h"
#include "platform/qt/QtHttpProber.h"

namespace zelvori {
namespace {

QCoreApplication& app() {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so all of these
    // are static like the object itself.
    static int argc = 1;
    static char name[] = "qtplatform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Runs the event loop until the probe settles or 15 s pass.
std::optional<bool> probeOnce(QtHttpProber& prober, const std::string& url) {
    app();
    std::optional<bool> result;
    prober.probe(url, [&](bool reached) { result = reached; });
    QElapsedTimer t;
    t.start();
    while (!result && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return result;
}

TEST(QtHttpProber, AnyAnswerCountsWhateverItsStatus) {
    for (const char* status :
         {"HTTP/1.0 200 OK", "HTTP/1.1 404 Not Found", "HTTP/1.1 500 Internal Server Error",
          "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/"}) {
        // The last status text carries a line break and a Location header, so the server's answer
        // becomes a redirect.
        test::HttpTestServer server(status);
        ASSERT_TRUE(server.start());
        QtHttpProber prober(5000);
        EXPECT_EQ(probeOnce(prober, server.url()), std::optional<bool>(true)) << status;
        EXPECT_EQ(server.requestCount(), 1) << "a redirect is not followed";
        const auto heads = server.heads();
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].rfind("GET / HTTP/1.1\r\n", 0), 0u) << heads[0];
        EXPECT_NE(heads[0].find("User-Agent: Kestrany\r\n"), std::string::npos);
    }
}

TEST(QtHttpProber, NoAnswerIsNotReached) {
    test::HttpTestServer server;
    ASSERT_TRUE(server.start());
    // Taken while the server runs, so the probe aims at a port where nothing listens any more
    // after stop().
    const std::string url = server.url();
    server.stop();
    QtHttpProber prober(5000);
    EXPECT_EQ(probeOnce(prober, url), std::optional<bool>(false));
    // Neither string is an HTTP address, yet the callback must still run with false.
    EXPECT_EQ(probeOnce(prober, "not a url"), std::optional<bool>(false));
    EXPECT_EQ(probeOnce(prober, "file:///etc/hostname"), std::optional<bool>(false));
}

TEST(QtHttpProber, ASilentServerTimesOut) {
    // Accepts the connection (the kernel does, from the backlog) and never answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero, so the kernel picks a free one and getsockname reads it back below.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    QtHttpProber prober(700);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(probeOnce(prober, url), std::optional<bool>(false));
    // The prober's own 700 ms limit must end the wait, well before probeOnce would give up at 15
    // s.
    EXPECT_LT(t.elapsed(), 5000);
    ::close(fd);
}

TEST(QtHttpProber, ACancelledProbeNeverAnswers) {
    app();
    test::HttpTestServer server;
    ASSERT_TRUE(server.start());
    QtHttpProber prober(5000);
    bool called = false;
    prober.probe(server.url(), [&](bool) { called = true; });
    prober.cancel();
    QElapsedTimer t;
    // The loop runs on for 300 ms so that an answer already on its way would have the chance to
    // set the flag.
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zelvori
