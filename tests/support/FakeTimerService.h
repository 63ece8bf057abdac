#pragma once

#include "FakeClock.h"
#include "platform/TimerQueue.h"
#include "platform/TimerService.h"

namespace zelvori::test {

// Timers driven by a FakeClock. advance() walks the clock from one wake-up to
// the next as the event loop would (a precise timer's due tick, a coarse
// one's whole second) and fires what is due there one at a time; advanceLate() moves the
// clock first and then fires each due timer once, as a busy event loop merges
// ticks that fell due together.
class FakeTimerService final : public TimerService {
public:
    // The longest a coarse timer waits past its due tick for the wall clock's
    // whole second: what a test allows the connection checks beyond their period.
    static constexpr std::int64_t kCoarseWaitMs = 1000;

    explicit FakeTimerService(FakeClock& clock) : clock_(clock), queue_(clock) {}

    TimerId start(std::int64_t intervalMs, Callback onTick) override {
        return queue_.start(intervalMs, std::move(onTick));
    }
    TimerId singleShot(std::int64_t delayMs, Callback onTick) override {
        return queue_.singleShot(delayMs, std::move(onTick));
    }
    void stop(TimerId id) override { queue_.stop(id); }
    bool isActive(TimerId id) const override { return queue_.isActive(id); }
    void deferUntil(TimerId id, std::int64_t tickMs) override { queue_.deferUntil(id, tickMs); }
    void setCoarse(TimerId id, bool coarse) override { queue_.setCoarse(id, coarse); }
    void alignSeconds(std::optional<std::int64_t> tickMs) override { queue_.alignSeconds(tickMs); }

    // Runs every tick due up to now + ms, each at its own moment.
    void advance(std::int64_t ms);
    // Moves the clock by ms, then fires each due timer once.
    void advanceLate(std::int64_t ms);
    // Fires each timer that is due now, once.
    void runDue() { queue_.runDue(); }

    // The tick count at which the timer next fires; -1 when it is not active.
    std::int64_t nextDue(TimerId id) const { return queue_.nextDue(id); }
    std::size_t activeCount() const { return queue_.activeCount(); }
    std::uint64_t firedCount() const { return queue_.firedCount(); }
    // How many times advance() woke to fire something: the event loop's wake-ups.
    std::uint64_t wakeCount() const { return wakes_; }

private:
    FakeClock& clock_;
    TimerQueue queue_;
    std::uint64_t wakes_ = 0;
};

}  // namespace zelvori::test
