// The socket control and Tempryn's form over real sockets on 127.0.0.1,
// driven by a poll loop, with time still taken from the fake clock.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeSystemTimeSetter.h"
#include "FakeTimerService.h"
#include "FakeUserMessages.h"
#include "PollFdWatcher.h"
#include "TimeServer.h"
#include "clocksync/Form1.h"
#include "platform/LocalDateTime.h"
#include "platform/PosixSocketApi.h"

namespace zelvori {
namespace {

using test::TimeServer;
// Read as a big-endian count of seconds since 1900, the bytes are 0xC65A96C0 = 3327825600. Less
// the 2208988800 seconds from 1900 to 1970 this gives Unix time 1118836800, which is 15 June 2005
// 12:00:00 UTC.
const std::string kJune2005("\xC6\x5A\x96\xC0", 4);

std::string utcText(std::int64_t unixSeconds) {
    return LocalDateTime::fromEpochMs(unixSeconds * 1000).dateTimeText();
}

// Declaration order matters: each member is built from the one above it, so moving one up would
// hand its constructor an object that does not exist yet. Destruction runs the other way, and the
// control goes before the watcher it depends on.
struct Loopback {
    test::PollFdWatcher watcher;
    PosixSocketApi api{watcher};
    TTOSockShared shared{api};
    TTOSock sock{shared};
};

TEST(TTOSockLoopback, ListenConnectAcceptSendReceiveAndClose) {
    Loopback l;
    std::vector<std::string> log;
    SocketId accepted = 0;
    // Accepting inside the callback is what completes the server's end. "request" is logged first,
    // so a log that is checked once accepted is set is never empty and log.back() is defined.
    l.sock.events.ConnectionRequest = [&](SocketId s) {
        log.push_back("request");
        accepted = l.sock.AcceptConnection(s);
    };
    l.sock.events.Connected = [&](SocketId) { log.push_back("connected"); };
    // One control serves both ends of the connection, so the same handlers run for client and
    // server; only the comparison with accepted tells which end an event belongs to.
    l.sock.events.DataArrival = [&](SocketId s, const std::string& d) {
        log.push_back((s == accepted ? "server got " : "client got ") + d);
    };
    l.sock.events.PeerClosing = [&](SocketId s) {
        log.push_back(s == accepted ? "server sees close" : "client sees close");
    };
    l.sock.events.SendComplete = [&](SocketId) { log.push_back("sent"); };

    // Port 0 lets the system pick a free port, so parallel runs do not collide; the real number
    // has to be read back with LocalPort before anyone can connect.
    const SocketId listener = l.sock.ListenNow(0);
    ASSERT_GT(listener, 2);
    const long port = l.sock.LocalPort(listener);
    ASSERT_GT(port, 0);
    EXPECT_EQ(l.sock.LocalIP(listener), "0.0.0.0");

    // A name instead of an address takes the call through name resolution as well. The request
    // still waits in the listener's queue until the poll loop below runs.
    const SocketId client = l.sock.ConnectTo("localhost", static_cast<std::uint16_t>(port));
    ASSERT_GT(client, 2);
    ASSERT_TRUE(l.watcher.runUntil([&] { return accepted != 0; }));
    EXPECT_GT(accepted, 2);
    EXPECT_EQ(l.sock.RemoteIP(client), "127.0.0.1");
    EXPECT_EQ(l.sock.RemotePort(client), port);
    // The two ends must describe the same connection: the port the server sees as remote is the
    // one the client has as local.
    EXPECT_EQ(l.sock.RemotePort(accepted), l.sock.LocalPort(client));

    l.sock.SendDataTo(std::string_view("ping"), client);
    ASSERT_TRUE(l.watcher.runUntil([&] { return log.back() == "server got ping"; }));
    l.sock.SendDataTo(std::string_view("pong"), accepted);
    ASSERT_TRUE(l.watcher.runUntil([&] { return log.back() == "client got pong"; }));

    l.sock.Disconnect(client);
    ASSERT_TRUE(l.watcher.runUntil([&] { return log.back() == "server sees close"; }));
    // The peer's close alone must bring the accepted socket to this state and end its watch; the
    // test never disconnects that end itself.
    EXPECT_EQ(l.sock.State(accepted), -1);
    EXPECT_FALSE(l.watcher.watching(accepted));
    // The whole log is compared, so an extra event fails too: the client that called Disconnect
    // gets no "client sees close", and each "sent" comes before the arrival at the other end.
    EXPECT_EQ(log, (std::vector<std::string>{"request", "connected", "sent", "server got ping",
                                             "sent", "client got pong", "server sees close"}));
}

TEST(TTOSockLoopback, DataSentJustBeforeTheCloseArrivesFirst) {
    // The server closes right after its 3000 bytes, so data and end of stream may both be waiting
    // at the first read. The loop stops as soon as closed is set; bytes delivered after
    // PeerClosing, or dropped, would be missing from got.
    TimeServer server(TimeServer::Mode::Reply, std::string(3000, 'q'));
    Loopback l;
    std::string got;
    bool closed = false;
    l.sock.events.DataArrival = [&](SocketId, const std::string& d) { got += d; };
    l.sock.events.PeerClosing = [&](SocketId) { closed = true; };
    ASSERT_NE(l.sock.ConnectTo("127.0.0.1", server.port()), 0);
    ASSERT_TRUE(l.watcher.runUntil([&] { return closed; }));
    EXPECT_EQ(got, std::string(3000, 'q'));
}

TEST(TTOSockLoopback, ConnectToAPortWithNoListenerReturnsZero) {
    Loopback l;
    EXPECT_EQ(l.sock.ConnectTo("127.0.0.1", test::unusedLocalPort()), 0);
    // The .invalid top-level domain is reserved and never resolves, so this fails at the lookup
    // while the line before fails at the connection. Both give 0, and slot 0 must be free again
    // afterwards.
    EXPECT_EQ(l.sock.ConnectTo("name.that.does.not.resolve.invalid", 37), 0);
    EXPECT_EQ(l.shared.slotTable()[0].socket, kNoSocket);
}

class TemprynLoopback : public ::testing::Test {
protected:
    // A machine clock near the replies' time, well within the bound.
    test::FakeClock clock{LocalDateTime::fromDate(2005, 6, 15, 11, 58, 0)};
    test::FakeTimerService timers{clock};
    Loopback l;
    test::FakeSystemTimeSetter setter;
    test::FakeUserMessages messages;
    std::optional<Form1::Outcome> outcome;
    // Declared last so that it is destroyed first, while the clock, timers, socket control and
    // other fakes it was given still exist.
    std::unique_ptr<Form1> form;

    void load(std::uint16_t port, std::int64_t limitMs = 59000) {
        // The old form goes before the new one is built; assignment alone would keep both alive
        // for a moment on the same timers and socket control. onEnd is set before Form_Load so
        // that an outcome reached during loading is not lost.
        form.reset();
        form = std::make_unique<Form1>(clock, timers, l.sock, setter, messages,
                                       TemprynSettings{"127.0.0.1", port, limitMs, false});
        form->onEnd = [this](Form1::Outcome o) { outcome = o; };
        form->Form_Load();
    }
    bool runToEnd() {
        return l.watcher.runUntil([this] { return outcome.has_value(); });
    }
};

TEST_F(TemprynLoopback, EdgeCasesOfTheReply) {
    struct Case {
        std::string reply;
        std::int64_t elapsedMs;
        std::optional<std::string> expected;  // empty: the clock is left alone
    } cases[] = {
        {kJune2005, 800, "15.06.2005 12:00:00"},   {kJune2005, 1000, "15.06.2005 12:00:00"},
        {kJune2005, 3000, "15.06.2005 12:00:02"},  {kJune2005, 3200, "15.06.2005 12:00:02"},
        {kJune2005.substr(0, 3), 0, std::nullopt}, {kJune2005 + "\x20", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        TimeServer server(TimeServer::Mode::Reply, c.reply);
        setter.requested.clear();
        outcome.reset();
        load(server.port());
        ASSERT_NE(form->socket(), 0);
        // The fake clock moves after the request and before the poll loop can deliver the reply,
        // so the form measures exactly elapsedMs however long the real exchange takes. For 3200
        // ms, half is 1.6 s, rounded to 2, giving 12:00:02; for 800 ms, 0.4 s rounds to 0.
        timers.advance(c.elapsedMs);
        ASSERT_TRUE(runToEnd());
        if (c.expected) {
            EXPECT_EQ(outcome, Form1::Outcome::ClockSet);
            ASSERT_EQ(setter.requested.size(), 1u);
            EXPECT_EQ(utcText(setter.requested[0]), *c.expected) << c.elapsedMs;
        } else {
            EXPECT_EQ(outcome, Form1::Outcome::BadReply) << c.reply.size();
            EXPECT_TRUE(setter.requested.empty());
        }
    }
}

TEST_F(TemprynLoopback, AFloodingServerSetsNothing) {
    TimeServer server(TimeServer::Mode::Flood);
    load(server.port());
    // The fake clock is not moved, so the limit cannot be what ends this: the outcome has to come
    // from the bytes received.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(outcome, Form1::Outcome::BadReply);
    EXPECT_TRUE(setter.requested.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TemprynLoopback, AReplyInPiecesIsGathered) {
    for (const auto& pieces : test::replyInPieces(kJune2005)) {
        // The pieces leave 100 ms apart in real time, so the form meets replies that are still too
        // short and must keep waiting. The fake clock stays put, so the half round trip is 0 and
        // the time is exactly 12:00:00.
        TimeServer server(pieces, 100);
        setter.requested.clear();
        outcome.reset();
        load(server.port());
        ASSERT_NE(form->socket(), 0);
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(outcome, Form1::Outcome::ClockSet) << pieces.size();
        ASSERT_EQ(setter.requested.size(), 1u);
        EXPECT_EQ(utcText(setter.requested[0]), "15.06.2005 12:00:00");
    }
}

TEST_F(TemprynLoopback, ASilentServerLeavesItToTheLimit) {
    TimeServer server(TimeServer::Mode::Silent);
    load(server.port(), 5000);
    ASSERT_NE(form->socket(), 0);
    // The condition never holds, so the loop runs its full 200 ms of real time. That gives a wrong
    // early end the chance to show before the fake clock is moved to the limit.
    l.watcher.runUntil([] { return false; }, 200);
    EXPECT_FALSE(outcome.has_value());
    timers.advance(5000);
    EXPECT_EQ(outcome, Form1::Outcome::TimedOut);
    EXPECT_TRUE(setter.requested.empty());
}

TEST_F(TemprynLoopback, AServerThatClosesWithNothingSentEndsTheWaitAtOnce) {
    TimeServer server(TimeServer::Mode::CloseAtOnce);
    load(server.port(), 5000);
    ASSERT_NE(form->socket(), 0);
    // The fake clock stands still: only the close can end the wait.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(outcome, Form1::Outcome::ServerClosed);
    EXPECT_TRUE(setter.requested.empty());
    // The limit's timer must be gone as well; left running, it could report TimedOut after the
    // outcome already given.
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TemprynLoopback, NoServerEndsAtTheLimit) {
    load(test::unusedLocalPort());
    // A refused connection leaves the form without a socket but does not end it. The wait goes on
    // to the default limit of 59000 ms: nothing at 58999, the end one millisecond later.
    EXPECT_EQ(form->socket(), 0);
    timers.advance(58999);
    EXPECT_FALSE(outcome.has_value());
    timers.advance(1);
    EXPECT_EQ(outcome, Form1::Outcome::TimedOut);
}

}  // namespace
}  // namespace zelvori
