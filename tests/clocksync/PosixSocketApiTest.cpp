/*
 * Checks PosixSocketApi against real local sockets, in particular the rules the socket control
 * relies on: how descriptors are numbered, when notifications repeat, and what happens on a broken
 * or an empty connection. A test registers a Recorder with asyncSelect and runs the watcher, which
 * lets the API turn readiness into messages that the Recorder keeps in order. The sockets are
 * plain numbers that the tests close themselves.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "PollFdWatcher.h"
#include "TimeServer.h"
#include "platform/PosixSocketApi.h"

namespace zelvori {
namespace {

struct Recorder : SocketMessageSink {
    struct Message {
        unsigned message;
        SocketId socket;
        std::uint32_t lParam;
    };
    std::vector<Message> got;
    void socketMessage(unsigned message, SocketId socket, std::uint32_t lParam) override {
        got.push_back({message, socket, lParam});
    }
};

class PosixSocketApiTest : public ::testing::Test {
protected:
    test::PollFdWatcher watcher;
    PosixSocketApi api{watcher};
    Recorder sink;

    // Connects to the loopback address, given as a number with its first byte on top. EXPECT is
    // used because ASSERT cannot appear in a function that returns a value, so a failed connect is
    // reported but the socket is still returned.
    SocketId connectTo(std::uint16_t port) {
        const SocketId s = api.createTcp();
        EXPECT_TRUE(api.connect(s, 0x7F000001, port, 2000));
        return s;
    }
};

TEST_F(PosixSocketApiTest, SocketsNeverTakeTheStandardStreamNumbers) {
    // A program started without standard streams: the next free numbers are 0 to 2.
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    // POSIX hands out the lowest free descriptor, so after this a plain socket call would return
    // 0, the value the control uses for "no connection".
    close(0);
    const SocketId s = api.createTcp();
    // Standard input is put back before the check, so a failure does not leave the other tests
    // without it.
    dup2(saved, 0);
    close(saved);
    EXPECT_GT(s, 2);
    api.close(s);
}

TEST_F(PosixSocketApiTest, AReadIsAnnouncedOnceUntilTheSocketIsRead) {
    test::TimeServer server(test::TimeServer::Mode::Reply, "abcdef");
    const SocketId s = connectTo(server.port());
    ASSERT_TRUE(api.asyncSelect(s, &sink, 4026, kConnectedMask));
    ASSERT_TRUE(watcher.runUntil([&] { return !sink.got.empty(); }));
    // Nothing has been read yet, so the socket is still readable; this extra round shows that it
    // is not announced again.
    watcher.runOnce(50);
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(sink.got[0].message, 4026u);
    EXPECT_EQ(sink.got[0].socket, s);
    EXPECT_EQ(sink.got[0].lParam, kFdRead);

    char buf[3];
    ASSERT_EQ(api.recv(s, buf, sizeof buf), 3);
    ASSERT_TRUE(watcher.runUntil([&] { return sink.got.size() == 2; }));
    EXPECT_EQ(sink.got[1].lParam, kFdRead);  // three bytes still wait
    ASSERT_EQ(api.recv(s, buf, sizeof buf), 3);
    // All read and the server has closed: one close notification, then silence.
    ASSERT_TRUE(watcher.runUntil([&] { return sink.got.size() == 3; }));
    // The event is in the low 16 bits. The upper half can carry an error code, so it is masked
    // off.
    EXPECT_EQ(sink.got[2].lParam & 0xFFFF, kFdClose);
    watcher.runOnce(50);
    EXPECT_EQ(sink.got.size(), 3u);
    api.close(s);
    EXPECT_FALSE(watcher.watching(s));
}

TEST_F(PosixSocketApiTest, SendingToAClosedPeerFailsWithoutKillingTheProcess) {
    // SIGPIPE must not end the program; make sure the default action is in force.
    auto old = std::signal(SIGPIPE, SIG_DFL);
    test::TimeServer server(test::TimeServer::Mode::CloseAtOnce);
    const SocketId s = connectTo(server.port());
    ASSERT_TRUE(api.asyncSelect(s, &sink, 4026, kConnectedMask));
    ASSERT_TRUE(watcher.runUntil([&] { return !sink.got.empty(); }));
    const std::string data(100000, 'x');
    long result = 0;
    // The first send to a closed peer can still succeed, because the data only enters the local
    // buffer and the peer's reset arrives later. Hence the repeated attempts, up to 20, stopping
    // at the first failure.
    for (int i = 0; i < 20 && result >= 0; ++i) result = api.send(s, data.data(), data.size());
    EXPECT_EQ(result, -1);
    api.close(s);
    std::signal(SIGPIPE, old);
}

TEST_F(PosixSocketApiTest, AcceptWithNothingPendingDoesNotBlock) {
    const SocketId l = api.createTcp();
    ASSERT_TRUE(api.bindAny(l, 0));
    ASSERT_TRUE(api.listen(l, 5));
    ASSERT_TRUE(api.asyncSelect(l, &sink, 4026, kListeningMask));
    // With no client waiting, a blocking accept would hang the test here; the API has to return
    // kNoSocket at once.
    EXPECT_EQ(api.accept(l), kNoSocket);
    const auto port = api.localAddress(l)->port;
    const SocketId c = connectTo(port);
    ASSERT_TRUE(watcher.runUntil([&] { return !sink.got.empty(); }));
    EXPECT_EQ(sink.got[0].lParam, kFdAccept);
    const SocketId a = api.accept(l);
    EXPECT_GT(a, 2);
    // Matching ports prove that the accepted socket is the other end of c.
    EXPECT_EQ(api.peerAddress(a)->port, api.localAddress(c)->port);
    api.close(a);
    api.close(c);
    api.close(l);
}

TEST_F(PosixSocketApiTest, ResolvesDottedTextsAndNames) {
    // The first part of the address is the highest byte: 192, 168, 0 and 1 become C0, A8, 00 and
    // 01.
    EXPECT_EQ(api.resolveIPv4("192.168.0.1"), 0xC0A80001u);
    EXPECT_EQ(api.resolveIPv4("localhost"), 0x7F000001u);
    EXPECT_FALSE(api.resolveIPv4("").has_value());
    EXPECT_FALSE(api.resolveIPv4("no-such-host.invalid").has_value());
}

}  // namespace
}  // namespace zelvori
