#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeClock.h"
#include "FakeTimerService.h"
#include "platform/PollTimerService.h"

// The poll loop's timers and the tests' fake share one scheduler: the same
// script of starts, stops and deferrals fires the same timers at the same
// ticks under both, so what a test proves with the fake holds for linesim.

namespace zelvori::test {
namespace {

struct PollDriver {
    FakeClock clock;
    PollTimerService timers{clock};
    // What linesim's loop does: sleep as long as the timers allow, run what fell due.
    void advance(std::int64_t ms) {
        const std::int64_t end = clock.tickMs() + ms;
        for (int wait = timers.nextTimeoutMs(); wait >= 0 && clock.tickMs() + wait <= end;
             wait = timers.nextTimeoutMs()) {
            clock.advance(wait);
            timers.runDue();
        }
        clock.setTick(end);
    }
};

struct FakeDriver {
    FakeClock clock;
    FakeTimerService timers{clock};
    void advance(std::int64_t ms) { timers.advance(ms); }
};

using Fired = std::vector<std::pair<std::string, std::int64_t>>;

template <typename Driver>
class TimerDrivers : public ::testing::Test {
protected:
    Driver d;
    const std::int64_t t0 = d.clock.tickMs();
    Fired fired;
    TimerService::Callback note(std::string name) {
        return [this, name] { fired.emplace_back(name, d.clock.tickMs() - t0); };
    }
};

using Drivers = ::testing::Types<PollDriver, FakeDriver>;
TYPED_TEST_SUITE(TimerDrivers, Drivers);

TYPED_TEST(TimerDrivers, PeriodicAndSingleShotsFireInDueOrder) {
    auto& timers = this->d.timers;
    timers.start(300, this->note("every300"));
    timers.singleShot(450, this->note("once450"));
    timers.singleShot(0, this->note("now"));
    this->d.advance(1000);
    const Fired expected{
        {"now", 0}, {"every300", 300}, {"once450", 450}, {"every300", 600}, {"every300", 900}};
    EXPECT_EQ(this->fired, expected);
}

TYPED_TEST(TimerDrivers, AZeroPeriodTicksEveryMillisecond) {
    auto& timers = this->d.timers;
    timers.start(0, this->note("fast"));
    this->d.advance(3);
    const Fired expected{{"fast", 1}, {"fast", 2}, {"fast", 3}};
    EXPECT_EQ(this->fired, expected);
}

TYPED_TEST(TimerDrivers, DeferralRestartsTheIntervalOrWaitsLonger) {
    auto& timers = this->d.timers;
    const auto periodic = timers.start(1000, this->note("periodic"));
    const auto once = timers.singleShot(500, this->note("once"));
    this->d.advance(400);
    // Asked for a tick before the next interval ends: the interval starts over.
    timers.deferUntil(periodic, this->d.clock.tickMs() + 5);
    // Asked for a later tick: it waits until then.
    timers.deferUntil(once, this->d.clock.tickMs() + 3000);
    this->d.advance(4000);
    const Fired expected{{"periodic", 1400},
                         {"periodic", 2400},
                         {"periodic", 3400},
                         {"once", 3400},
                         {"periodic", 4400}};
    EXPECT_EQ(this->fired, expected);
}

TYPED_TEST(TimerDrivers, CallbacksStopAndStartTimers) {
    auto& timers = this->d.timers;
    TimerService::TimerId self = 0;
    TimerService::TimerId victim = 0;
    self = timers.start(100, [&] {
        this->note("self")();
        timers.stop(self);
        timers.stop(victim);
        timers.singleShot(50, this->note("chained"));
    });
    victim = timers.start(100, this->note("victim"));  // due with self, started after it
    this->d.advance(1000);
    const Fired expected{{"self", 100}, {"chained", 150}};
    EXPECT_EQ(this->fired, expected);
    EXPECT_FALSE(timers.isActive(self));
    EXPECT_FALSE(timers.isActive(victim));
    timers.stop(self);  // stopping a finished timer does nothing
}

TYPED_TEST(TimerDrivers, CoarseTimersWaitForTheWholeSecondAndKeepTheirRate) {
    auto& timers = this->d.timers;
    // The fake clock starts on a whole second of the wall clock; the timers
    // start 300 ms into it.
    this->d.advance(300);
    const auto check = timers.start(1000, this->note("check"));
    timers.setCoarse(check, true);
    const auto record = timers.start(1700, this->note("record"));
    timers.setCoarse(record, true);
    timers.singleShot(2450, this->note("precise"));
    this->d.advance(9000);
    // 1.7 s apart on average: due at 2.0, 3.7, 5.4, 7.1 and 8.8 s.
    const Fired expected{{"check", 2000},  {"record", 2000}, {"precise", 2750}, {"check", 3000},
                         {"check", 4000},  {"record", 4000}, {"check", 5000},   {"check", 6000},
                         {"record", 6000}, {"check", 7000},  {"record", 8000},  {"check", 8000},
                         {"check", 9000},  {"record", 9000}};
    EXPECT_EQ(this->fired, expected);
}

TYPED_TEST(TimerDrivers, ACoarseTimerFollowsTheWallClocksSeconds) {
    auto& timers = this->d.timers;
    // The wall clock set 250 ms forward: its seconds begin 750 ms into the tick count's.
    this->d.clock.setUtc(this->d.clock.utcNowMs() + 250);
    const auto id = timers.start(1000, this->note("coarse"));
    timers.setCoarse(id, true);
    this->d.advance(3000);
    const Fired expected{{"coarse", 1750}, {"coarse", 2750}};
    EXPECT_EQ(this->fired, expected);
}

TYPED_TEST(TimerDrivers, CoarseTimersFollowTheSecondsTheyAreAlignedTo) {
    auto& timers = this->d.timers;
    // A session's pulses begin 300 ms into the tick count's seconds.
    timers.alignSeconds(this->t0 + 300);
    const auto id = timers.start(1000, this->note("coarse"));
    timers.setCoarse(id, true);
    this->d.advance(2500);
    // Back on the wall clock's seconds (the tick count's here).
    timers.alignSeconds(std::nullopt);
    this->d.advance(2000);
    const Fired expected{{"coarse", 1300}, {"coarse", 2300}, {"coarse", 3000}, {"coarse", 4000}};
    EXPECT_EQ(this->fired, expected);
}

TEST(FakeTimerServiceWakes, CoarseTimersShareTheDisplaysWakeUp) {
    FakeClock clock;
    FakeTimerService timers(clock);
    int display = 0;
    int others = 0;
    // The display's seconds, precise, on the wall clock's whole seconds.
    timers.start(1000, [&] { ++display; });
    clock.advance(300);
    for (const std::int64_t period : {1000, 1700, 2000, 2800}) {
        timers.setCoarse(timers.start(period, [&] { ++others; }), true);
    }
    timers.advance(60'000 - 300);
    EXPECT_EQ(display, 60);
    // 59 + 35 + 29 + 21 ticks: every timer kept its rate.
    EXPECT_EQ(others, 144);
    // One wake-up a second for all of them.
    EXPECT_EQ(timers.wakeCount(), 60U);
}

}  // namespace
}  // namespace zelvori::test
