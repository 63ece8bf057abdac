// The daemon's loop on real sockets in a temporary folder, its time taken from
// the fake clock: turns are run by hand, never waiting.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "TempDir.h"
#include "linesim/LineSimServer.h"
#include "linesim/LineSimulator.h"
#include "linesim/Phonebook.h"
#include "platform/PollTimerService.h"

namespace zelvori::linesim {
namespace {

constexpr std::int64_t kQuietMs = 10'000;
constexpr std::int64_t kIdleMs = 60'000;

class Server : public ::testing::Test {
protected:
    Server() : timers(clock), book(home.path() / "book") {
        sockPath = (home.path() / "s.sock").string();
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a = address();
        EXPECT_EQ(bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listenFd, 16), 0);
        ras::EntryProperties e;
        e.name = "Home";
        e.phoneNumber = "0860";
        e.userName = "bob";
        e.password = "pw";
        EXPECT_EQ(book.create(e), 0);
    }
    ~Server() override {
        server.reset();
        line.reset();
        for (const int fd : clients) ::close(fd);
        ::close(listenFd);
    }
    sockaddr_un address() const {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, sockPath.c_str(), sizeof a.sun_path - 1);
        return a;
    }
    LineSimServer& start(std::size_t maxClients = 64) {
        LineSimServer::Limits limits;
        limits.maxClients = maxClients;
        limits.clientQuietMs = kQuietMs;
        limits.idleEndMs = kIdleMs;
        line = std::make_unique<LineSimulator>(clock, timers, book, nullptr,
                                               LineSimulator::Options{stepMs, 60'000});
        server = std::make_unique<LineSimServer>(listenFd, -1, *line, book, timers, clock, limits);
        return *server;
    }
    // A client that connects and may never say a word; -1 when the backlog is full.
    int connectClient() {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a = address();
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        clients.push_back(fd);
        return fd;
    }
    // Turns of the loop until it has nothing left to do; false once it ended.
    bool settle() {
        for (int i = 0; i < 8; ++i) {
            if (!server->turn(false)) return false;
        }
        return true;
    }
    // Moves the fake time on, one loop turn at each timer, as the loop would wake.
    bool pass(std::int64_t ms) {
        const std::int64_t end = clock.tickMs() + ms;
        if (!settle()) return false;
        while (clock.tickMs() < end) {
            const int next = timers.nextTimeoutMs();
            const std::int64_t step = next < 0 ? end - clock.tickMs()
                                               : std::min<std::int64_t>(next, end - clock.tickMs());
            clock.advance(std::max<std::int64_t>(step, 0));
            if (!settle()) return false;
        }
        return true;
    }
    static void send(int fd, const std::string& text) {
        const std::string l = text + "\n";
        ASSERT_EQ(::send(fd, l.data(), l.size(), MSG_NOSIGNAL), static_cast<ssize_t>(l.size()));
    }
    // What the daemon sent so far; "" when nothing, "<closed>" once it hung up.
    static std::string received(int fd) {
        std::string out;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                out.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) out += "<closed>";
            return out;
        }
    }
    std::string ask(int fd, const std::string& text) {
        send(fd, text);
        settle();
        return received(fd);
    }
    static bool hungUp(int fd) {
        const std::string r = received(fd);
        return r.size() >= 8 && r.compare(r.size() - 8, 8, "<closed>") == 0;
    }

    test::TempConfigHome home;
    test::FakeClock clock;
    PollTimerService timers;
    Phonebook book;
    std::int64_t stepMs = 100;  // between two dial states
    std::unique_ptr<LineSimulator> line;
    std::string sockPath;
    int listenFd = -1;
    std::vector<int> clients;
    std::unique_ptr<LineSimServer> server;
};

TEST_F(Server, AClientThatSaysNothingIsLetGoAfterTheQuietLimit) {
    start();
    const int silent = connectClient();
    const int talker = connectClient();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->clientCount(), 2u);
    ASSERT_TRUE(pass(kQuietMs / 2));
    EXPECT_EQ(ask(talker, "HELLO").substr(0, 3), "OK ");
    ASSERT_TRUE(pass(kQuietMs / 2));
    // The silent one has had its time; the other asked something half-way.
    EXPECT_TRUE(hungUp(silent));
    EXPECT_FALSE(hungUp(talker));
    EXPECT_EQ(server->clientCount(), 1u);
    ASSERT_TRUE(pass(kQuietMs / 2));
    EXPECT_TRUE(hungUp(talker));
    EXPECT_EQ(server->clientCount(), 0u);
}

TEST_F(Server, AHalfSentRequestDoesNotBuyMoreTime) {
    start();
    const int slow = connectClient();
    ASSERT_TRUE(settle());
    ASSERT_EQ(::send(slow, "HEL", 3, MSG_NOSIGNAL), 3);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(pass(kQuietMs));
    EXPECT_TRUE(hungUp(slow));
}

TEST_F(Server, ClientsWaitingForEventsOrTheirDialAreNeverLetGo) {
    stepMs = 10 * kQuietMs;  // a dial whose states come far apart
    start();
    const int events = connectClient();
    const int monitor = connectClient();
    const int dialer = connectClient();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask(events, "EVENTS"), "OK\n");
    EXPECT_EQ(ask(monitor, "LINE"), "OK\n");
    const std::string dialed = ask(dialer, "DIAL Home % % bob pw %");
    ASSERT_EQ(dialed.substr(0, 3), "OK ") << dialed;
    ASSERT_TRUE(pass(5 * kQuietMs));
    EXPECT_FALSE(hungUp(events));
    EXPECT_FALSE(hungUp(monitor));
    EXPECT_FALSE(hungUp(dialer));
    EXPECT_EQ(server->clientCount(), 3u);
}

TEST_F(Server, AFullHouseOfQuietClientsMakesRoomForANewcomer) {
    start(4);
    std::vector<int> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(connectClient());
        clock.advance(1);
        ASSERT_TRUE(settle());
    }
    const int subscriber = idle[0];
    EXPECT_EQ(ask(subscriber, "EVENTS"), "OK\n");
    const int newcomer = connectClient();
    ASSERT_GE(newcomer, 0);
    ASSERT_TRUE(settle());
    // Answered at once, though every place was taken.
    EXPECT_EQ(ask(newcomer, "HELLO").substr(0, 3), "OK ");
    EXPECT_EQ(server->clientCount(), 4u);
    // The quietest client that waits for nothing made room; the subscriber stays.
    EXPECT_FALSE(hungUp(subscriber));
    EXPECT_TRUE(hungUp(idle[1]));
    EXPECT_FALSE(hungUp(idle[2]));
    EXPECT_FALSE(hungUp(idle[3]));
}

TEST_F(Server, WhenEveryClientWaitsByRightANewcomerIsTurnedAwayAtOnce) {
    start(2);
    const int a = connectClient();
    const int b = connectClient();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask(a, "EVENTS"), "OK\n");
    EXPECT_EQ(ask(b, "LINE"), "OK\n");
    const int newcomer = connectClient();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(hungUp(newcomer));
    EXPECT_EQ(server->clientCount(), 2u);
}

TEST_F(Server, EndsAfterTheIdleLimitWithNoClientAndNothingOnTheLine) {
    start();
    ASSERT_TRUE(pass(kIdleMs - 1));
    // A client comes and goes: the count starts again when it leaves.
    const int c = connectClient();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask(c, "HELLO").substr(0, 3), "OK ");
    ASSERT_TRUE(pass(kIdleMs));  // quiet for longer than its limit: let go
    EXPECT_TRUE(hungUp(c));
    EXPECT_FALSE(server->endedIdle());
    EXPECT_FALSE(pass(kIdleMs));
    EXPECT_TRUE(server->endedIdle());
    EXPECT_FALSE(server->turn(false));
}

TEST_F(Server, NeverEndsWhileAClientIsAttachedOrAConnectionIsUp) {
    start();
    const int c = connectClient();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ask(c, "EVENTS"), "OK\n");
    ASSERT_TRUE(pass(10 * kIdleMs));
    const std::string dialed = ask(c, "DIAL Home % % bob pw %");
    ASSERT_EQ(dialed.substr(0, 3), "OK ") << dialed;
    ASSERT_TRUE(pass(5000));
    ASSERT_EQ(line->connections().size(), 1u);
    // The dialling program leaves; the line stays up, and so does the daemon.
    ::close(c);
    clients.clear();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->clientCount(), 0u);
    ASSERT_TRUE(pass(10 * kIdleMs));
    EXPECT_FALSE(server->endedIdle());
    ASSERT_EQ(line->drop(""), 0);
    ASSERT_TRUE(pass(kIdleMs - 1));
    EXPECT_FALSE(pass(1));
    EXPECT_TRUE(server->endedIdle());
}

TEST_F(Server, AClientKnockingAsTheLimitRunsOutKeepsTheDaemon) {
    start();
    ASSERT_TRUE(pass(kIdleMs - 1));
    const int c = connectClient();  // not yet taken by the loop
    clock.advance(1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(server->endedIdle());
    EXPECT_EQ(ask(c, "HELLO").substr(0, 3), "OK ");
}

TEST_F(Server, AnIdleLimitOfZeroNeverEnds) {
    LineSimServer::Limits limits;
    limits.idleEndMs = 0;
    line = std::make_unique<LineSimulator>(clock, timers, book, nullptr, LineSimulator::Options{});
    server = std::make_unique<LineSimServer>(listenFd, -1, *line, book, timers, clock, limits);
    EXPECT_EQ(timers.nextTimeoutMs(), -1);  // nothing to wake for
    ASSERT_TRUE(pass(100 * kIdleMs));
    EXPECT_FALSE(server->endedIdle());
}

}  // namespace
}  // namespace zelvori::linesim
