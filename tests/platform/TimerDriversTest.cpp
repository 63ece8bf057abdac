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

}  // namespace
}  // namespace zelvori::test
