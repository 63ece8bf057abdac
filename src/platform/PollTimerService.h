#pragma once

#include "platform/Clock.h"
#include "platform/TimerQueue.h"
#include "platform/TimerService.h"

namespace zelvori {

// Timers for a program built around poll(): the loop asks how long it may
// sleep, sleeps in poll() for at most that, then runs what fell due. With no
// timer active the loop may sleep until something arrives on its descriptors.
class PollTimerService final : public TimerService {
public:
    explicit PollTimerService(const Clock& clock) : clock_(clock), queue_(clock) {}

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

    // Milliseconds until the next timer is due (0 when one is due now); -1 when none is active.
    int nextTimeoutMs() const;
    // Fires every timer that is due, each once.
    void runDue() { queue_.runDue(); }

private:
    const Clock& clock_;
    TimerQueue queue_;
};

}  // namespace zelvori
