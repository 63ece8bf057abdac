#pragma once

#include <map>

#include "platform/Clock.h"
#include "platform/TimerService.h"

namespace zelvori {

// Timers for a program built around poll(): the loop asks how long it may
// sleep, sleeps in poll() for at most that, then runs what fell due. With no
// timer active the loop may sleep until something arrives on its descriptors.
class PollTimerService final : public TimerService {
public:
    explicit PollTimerService(const Clock& clock) : clock_(clock) {}

    TimerId start(std::int64_t intervalMs, Callback onTick) override;
    TimerId singleShot(std::int64_t delayMs, Callback onTick) override;
    void stop(TimerId id) override { timers_.erase(id); }
    bool isActive(TimerId id) const override { return timers_.count(id) != 0; }
    void deferUntil(TimerId id, std::int64_t tickMs) override;

    // Milliseconds until the next timer is due (0 when one is due now); -1 when none is active.
    int nextTimeoutMs() const;
    // Fires every timer that is due, each once.
    void runDue();

private:
    struct Timer {
        std::int64_t intervalMs;
        std::int64_t due;
        bool periodic;
        Callback onTick;
    };
    TimerId add(std::int64_t intervalMs, Callback cb, bool periodic);

    const Clock& clock_;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
};

}  // namespace zelvori
