/*
 * Checks the hand-driven timers that stand in for real ones in tests. Timers share one fake clock,
 * and advancing them moves that clock and runs the callbacks due on the way, so no test waits in
 * real time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeTimerService.h"

namespace zelvori::test {
namespace {

TEST(FakeTimerService, FiresEachTimerAtItsOwnMomentInOrder) {
    FakeClock clock;
    FakeTimerService timers(clock);
    const auto t0 = clock.tickMs();
    std::vector<std::pair<char, std::int64_t>> seen;
    timers.start(300, [&] { seen.emplace_back('a', clock.tickMs() - t0); });
    timers.singleShot(450, [&] { seen.emplace_back('b', clock.tickMs() - t0); });
    timers.advance(1000);
    // The repeating timer fires at 300, 600 and 900; its next tick, at 1200, lies past the 1000
    // advanced. The single shot is gone after 450, leaving one active timer.
    EXPECT_EQ(seen, (std::vector<std::pair<char, std::int64_t>>{
                        {'a', 300}, {'b', 450}, {'a', 600}, {'a', 900}}));
    EXPECT_EQ(clock.tickMs() - t0, 1000);
    EXPECT_EQ(timers.activeCount(), 1u);
}

TEST(FakeTimerService, LateTicksAreMergedAndDeferralSleeps) {
    FakeClock clock;
    FakeTimerService timers(clock);
    int ticks = 0;
    const auto id = timers.start(1, [&] { ++ticks; });
    timers.advanceLate(500);
    EXPECT_EQ(ticks, 1);  // half a second of 1 ms ticks arrives as one
    timers.deferUntil(id, clock.tickMs() + 1000);
    timers.advance(999);
    EXPECT_EQ(ticks, 1);
    timers.advance(1);
    EXPECT_EQ(ticks, 2);
    timers.advance(3);
    EXPECT_EQ(ticks, 5);  // back at its interval after the deferred tick
}

TEST(FakeTimerService, ATimerMayStopItselfAndLocalTimeFollowsTicks) {
    FakeClock clock(LocalDateTime::fromDate(2026, 12, 31, 23, 59, 59));
    FakeTimerService timers(clock);
    // Declared ahead of start because the callback captures it by reference and needs the value
    // start returns.
    TimerService::TimerId id = 0;
    int ticks = 0;
    id = timers.start(1000, [&] {
        ++ticks;
        timers.stop(id);
    });
    timers.advance(5000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timers.isActive(id));
    // The clock runs the full five seconds although the timer stopped after one: 23:59:59 plus 5 s
    // crosses into the new year.
    EXPECT_EQ(clock.localNow().dateTimeText(), "01.01.2027 00:00:04");
}

}  // namespace
}  // namespace zelvori::test
