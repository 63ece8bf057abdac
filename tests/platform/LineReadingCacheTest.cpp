#include "platform/ras/LineReadingCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FakeClock.h"
#include "FakeRasService.h"

namespace zelvori::ras {
namespace {

class Listener final : public RasListener {
public:
    void onCallState(CallHandle, std::uint32_t state) override { states.push_back(state); }
    std::vector<std::uint32_t> states;
};

class LineReadingCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& c = fake.conns[7];
        c.info.handle = 7;
        c.info.entryName = "Demo";
        c.status.state = ConnState::Connected;
        c.stats.bytesReceived = 3000;
        c.ip = "10.64.0.2";
        cache.setListener(&listener);
    }
    long readings() const {
        return std::count(fake.calls.begin(), fake.calls.end(), "readConnections");
    }
    // What the session's second asks: the list, the status, the counters, the address.
    void askAsATickDoes() {
        std::vector<ConnectionInfo> conns;
        ASSERT_EQ(cache.enumConnections(conns), 0);
        ASSERT_EQ(conns.size(), 1u);
        ConnectionStatus st;
        EXPECT_EQ(cache.connectionStatus(7, st), 0);
        EXPECT_EQ(st.state, ConnState::Connected);
        ConnectionStatistics stats;
        EXPECT_EQ(cache.connectionStatistics(7, stats), 0);
        EXPECT_EQ(stats.bytesReceived, fake.conns[7].stats.bytesReceived);
        std::string ip;
        EXPECT_EQ(cache.ipAddress(7, ip), 0);
        EXPECT_EQ(ip, "10.64.0.2");
    }

    test::FakeClock clock;
    test::FakeRasService fake;
    LineReadingCache cache{fake, clock};
    Listener listener;
};

TEST_F(LineReadingCacheTest, OneReadingAnswersEverythingAskedWithinAMoment) {
    askAsATickDoes();
    askAsATickDoes();
    EXPECT_EQ(readings(), 1);
    // The counters move on: the next second reads the line again.
    clock.advance(LineReadingCache::kFreshMs);
    fake.conns[7].stats.bytesReceived = 9000;
    askAsATickDoes();
    EXPECT_EQ(readings(), 2);
}

TEST_F(LineReadingCacheTest, AnEventOrAChangeOfTheLineMakesTheReadingOld) {
    askAsATickDoes();
    fake.conns.clear();
    // The line reports the call gone: the listener hears it, and the next
    // question sees the line as it is now.
    fake.listener->onCallState(1, callstate::kDisconnected);
    EXPECT_EQ(listener.states, std::vector<std::uint32_t>{callstate::kDisconnected});
    std::vector<ConnectionInfo> conns;
    EXPECT_EQ(cache.enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());
    EXPECT_EQ(readings(), 2);
    // A handle the reading does not hold is the line's to answer.
    ConnectionStatus st;
    EXPECT_EQ(cache.connectionStatus(7, st), err::kInvalidHandle);

    // Hung up from here: the connection is gone at once, not a moment later.
    SetUp();
    askAsATickDoes();
    EXPECT_EQ(readings(), 3);
    EXPECT_EQ(cache.hangUp(7), 0);
    EXPECT_EQ(cache.enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());
    EXPECT_EQ(readings(), 4);
}

TEST_F(LineReadingCacheTest, ALineThatCannotBeReadSaysSoToEveryQuestion) {
    fake.failures["enumConnections"] = err::kServiceUnavailable;
    std::vector<ConnectionInfo> conns;
    EXPECT_EQ(cache.enumConnections(conns), err::kServiceUnavailable);
    std::vector<ConnectionReading> read;
    EXPECT_EQ(cache.readConnections(read), err::kServiceUnavailable);
    EXPECT_EQ(readings(), 1);
}

}  // namespace
}  // namespace zelvori::ras
