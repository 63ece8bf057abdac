/*
 * Checks timers that share one ModApiTimer, on a fake service whose time moves when a test calls
 * advance(), so nothing waits for a real clock. An enabled timer is registered in the module, and
 * a tick finds its handler by the identifier of the system timer. The registry exists as long as a
 * timer is enabled and goes with the last one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeTimerService.h"
#include "legacy/apitimer/CApiTimer.h"
#include "legacy/apitimer/ModApiTimer.h"

namespace zelvori {
namespace {

// The order of the members matters: service refers to clock and module to service, so each must be
// built before, and destroyed after, the one that uses it.
class ApiTimerTest : public ::testing::Test {
protected:
    test::FakeClock clock;
    test::FakeTimerService service{clock};
    ModApiTimer module{service};
};

TEST_F(ApiTimerTest, CreatedIdleWithASecondInterval) {
    CApiTimer t(module);
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_FALSE(t.Running());
    EXPECT_FALSE(module.HasRegistry());
    int ticks = 0;
    t.OnTicking = [&] { ++ticks; };
    // Five default intervals pass without a tick, since the timer was never enabled.
    service.advance(5000);
    EXPECT_EQ(ticks, 0);
}

TEST_F(ApiTimerTest, TicksAtItsIntervalOnceEnabled) {
    CApiTimer t(module);
    t.SetInterval(1);
    int ticks = 0;
    t.OnTicking = [&] { ++ticks; };
    t.Enable(true, 0);
    service.advance(25);
    EXPECT_EQ(ticks, 25);
    t.Enable(false);
    service.advance(25);
    EXPECT_EQ(ticks, 25);
}

TEST_F(ApiTimerTest, SameIntervalKeepsTheSystemTimerNewIntervalReplacesIt) {
    CApiTimer t(module);
    t.SetInterval(10);
    t.Enable(true, 42);
    const auto id = t.TimerId();
    t.SetInterval(10);
    EXPECT_EQ(t.TimerId(), id);
    EXPECT_EQ(service.activeCount(), 1u);
    // A new interval on a running timer means a new system timer. The old one must be gone, or
    // both would tick; the target window carries over. 100 ms at 20 ms then give 5 ticks.
    t.SetInterval(20);
    EXPECT_NE(t.TimerId(), id);
    EXPECT_EQ(service.activeCount(), 1u);
    EXPECT_FALSE(service.isActive(static_cast<TimerService::TimerId>(id)));
    EXPECT_EQ(t.TargetWindow(), 42u);
    int ticks = 0;
    t.OnTicking = [&] { ++ticks; };
    service.advance(100);
    EXPECT_EQ(ticks, 5);
}

TEST_F(ApiTimerTest, EnablingARunningTimerKeepsTheFirstTargetWindow) {
    CApiTimer t(module);
    t.Enable(true, 7);
    const auto id = t.TimerId();
    // Neither the window nor the identifier changes, and the timer is not registered twice.
    t.Enable(true, 9);
    EXPECT_EQ(t.TargetWindow(), 7u);
    EXPECT_EQ(t.TimerId(), id);
    EXPECT_EQ(module.RegisteredCount(), 1u);
}

TEST_F(ApiTimerTest, DisablingAnIdleTimerDoesNothing) {
    CApiTimer a(module), b(module);
    a.Enable(true, 0);
    // b was never registered, so this must not take a out of the registry they share.
    b.Enable(false);
    EXPECT_TRUE(a.Running());
    EXPECT_EQ(module.RegisteredCount(), 1u);
}

TEST_F(ApiTimerTest, TwoTimersTickingAlternatelyEachReachTheirOwnHandler) {
    CApiTimer margini(module), cronometru(module);
    margini.SetInterval(2);
    cronometru.SetInterval(3);
    std::vector<char> seen;
    margini.OnTicking = [&] { seen.push_back('m'); };
    cronometru.OnTicking = [&] { seen.push_back('c'); };
    margini.Enable(true, 1);
    cronometru.Enable(true, 0);
    service.advance(6);
    // m at 2, c at 3, m at 4, then both at 6 (m first: it was started first).
    EXPECT_EQ(seen, (std::vector<char>{'m', 'c', 'm', 'm', 'c'}));
    EXPECT_EQ(module.LastTicked(), &cronometru);
}

TEST_F(ApiTimerTest, TheRegistryGoesWithTheLastTimerAndComesBack) {
    CApiTimer a(module), b(module);
    a.Enable(true, 0);
    b.Enable(true, 0);
    EXPECT_EQ(module.RegisteredCount(), 2u);
    a.Enable(false);
    EXPECT_TRUE(module.HasRegistry());
    b.Enable(false);
    EXPECT_FALSE(module.HasRegistry());
    EXPECT_EQ(module.LastTicked(), nullptr);
    a.Enable(true, 0);
    EXPECT_TRUE(module.HasRegistry());
    EXPECT_EQ(module.RegisteredCount(), 1u);
}

TEST_F(ApiTimerTest, StoppingAnUnknownIdentifierLeavesOthersRunning) {
    CApiTimer a(module);
    a.SetInterval(5);
    int ticks = 0;
    a.OnTicking = [&] { ++ticks; };
    a.Enable(true, 0);
    // An identifier that belongs to no timer here; neither stopping it nor a tick for it may touch
    // the running one.
    module.Stop(0, a.TimerId() + 1000);
    module.TickProc(0, a.TimerId() + 1000);  // a stray tick reaches nobody
    EXPECT_EQ(ticks, 0);
    service.advance(10);
    EXPECT_EQ(ticks, 2);
}

TEST_F(ApiTimerTest, AHandlerThatThrowsDoesNotStopTheTimer) {
    CApiTimer a(module);
    a.SetInterval(1);
    int ticks = 0;
    a.OnTicking = [&] {
        ++ticks;
        throw std::runtime_error("handler failed");
    };
    a.Enable(true, 0);
    // The exception must not get out to the service, and the following ticks must still come:
    // three in 3 ms.
    EXPECT_NO_THROW(service.advance(3));
    EXPECT_EQ(ticks, 3);
}

TEST_F(ApiTimerTest, LateTicksMergeAndADeferredTimerSleeps) {
    CApiTimer a(module);
    a.SetInterval(1);
    std::vector<std::int64_t> at;
    const auto t0 = clock.tickMs();
    a.OnTicking = [&] {
        at.push_back(clock.tickMs() - t0);
        // The list already holds this tick, so the first one, at 1 ms, defers to 1000, the second
        // to 2000, and so on.
        a.DeferUntil(t0 + 1000 * static_cast<std::int64_t>(at.size()));
    };
    a.Enable(true, 0);
    service.advance(3000);
    // One tick per second instead of three thousand.
    EXPECT_EQ(at, (std::vector<std::int64_t>{1, 1000, 2000, 3000}));
    // Time jumps from 3000 to 8000 in one go, and the ticks that fell due meanwhile arrive as one.
    service.advanceLate(5000);
    EXPECT_EQ(at.size(), 5u);
    EXPECT_EQ(at.back(), 8000);
}

}  // namespace
}  // namespace zelvori
