/*
 * Drives PollTimerService with a fake clock, the way a poll loop would: nextTimeoutMs() says how
 * long to sleep and runDue() fires what is due. Advancing the clock alone runs no callback.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "platform/PollTimerService.h"

namespace zelvori {
namespace {

TEST(PollTimers, SleepsForeverWhenIdleAndUntilTheNextTimer) {
    test::FakeClock clock;
    PollTimerService timers(clock);
    EXPECT_EQ(timers.nextTimeoutMs(), -1);
    int once = 0, periodic = 0;
    timers.singleShot(300, [&] { ++once; });
    const auto p = timers.start(100, [&] { ++periodic; });
    EXPECT_EQ(timers.nextTimeoutMs(), 100);
    clock.advance(100);
    EXPECT_EQ(timers.nextTimeoutMs(), 0);
    timers.runDue();
    EXPECT_EQ(periodic, 1);
    // The clock is now at 350. The periodic timer has passed both 200 and 300 but fires once,
    // taking its count from 1 to 2.
    clock.advance(250);  // late: each due timer fires once
    timers.runDue();
    EXPECT_EQ(periodic, 2);
    EXPECT_EQ(once, 1);
    timers.stop(p);
    EXPECT_EQ(timers.nextTimeoutMs(), -1);
}

TEST(PollTimers, CallbackMayStopItselfAndStartAnother) {
    test::FakeClock clock;
    PollTimerService timers(clock);
    // Declared before start() because the callback captures it by reference and reads the id only
    // when it runs.
    TimerService::TimerId self = 0;
    int chained = 0;
    self = timers.start(10, [&] {
        timers.stop(self);
        timers.singleShot(0, [&] { ++chained; });
    });
    clock.advance(10);
    timers.runDue();
    EXPECT_FALSE(timers.isActive(self));
    timers.runDue();
    EXPECT_EQ(chained, 1);
}

}  // namespace
}  // namespace zelvori
