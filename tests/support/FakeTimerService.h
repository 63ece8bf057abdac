#pragma once

#include <map>

#include "FakeClock.h"
#include "platform/TimerService.h"

namespace zelvori::test {

// Timers driven by a FakeClock. advance() walks the clock from one due tick to
// the next and fires each timer at its exact moment; advanceLate() moves the
// clock first and then fires each due timer once, as a busy event loop merges
// ticks that fell due together.
class FakeTimerService final : public TimerService {
public:
    explicit FakeTimerService(FakeClock& clock) : clock_(clock) {}

    TimerId start(std::int64_t intervalMs, Callback onTick) override;
    TimerId singleShot(std::int64_t delayMs, Callback onTick) override;
    void stop(TimerId id) override;
    bool isActive(TimerId id) const override { return timers_.count(id) != 0; }
    void deferUntil(TimerId id, std::int64_t tickMs) override;

    // Runs every tick due up to now + ms, each at its own moment.
    void advance(std::int64_t ms);
    // Moves the clock by ms, then fires each due timer once.
    void advanceLate(std::int64_t ms);
    // Fires each timer that is due now, once.
    void runDue();

    // The tick count at which the timer next fires; -1 when it is not active.
    std::int64_t nextDue(TimerId id) const;
    std::size_t activeCount() const { return timers_.size(); }
    std::uint64_t firedCount() const { return fired_; }

private:
    struct Timer {
        std::int64_t intervalMs;
        std::int64_t due;
        bool periodic;
        Callback onTick;
    };
    TimerId add(std::int64_t intervalMs, Callback cb, bool periodic);
    bool fireEarliestDueBy(std::int64_t limit);
    void fire(TimerId id);

    FakeClock& clock_;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
    std::uint64_t fired_ = 0;
};

}  // namespace zelvori::test
