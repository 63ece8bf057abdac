#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "platform/Clock.h"
#include "platform/TimerService.h"

namespace zelvori {

// The bookkeeping of timers that something else drives: each timer's due
// tick, its interval, whether it repeats. It never waits; its owner decides
// when time has passed (a poll() loop on real time, a test moving a fake
// clock) and asks it to run what fell due. Timers fire in the order they fell
// due; those due together in the order they were started.
class TimerQueue {
public:
    using TimerId = TimerService::TimerId;
    using Callback = TimerService::Callback;

    explicit TimerQueue(const Clock& clock) : clock_(clock) {}

    // The TimerService operations, with its meaning.
    TimerId start(std::int64_t intervalMs, Callback onTick);
    TimerId singleShot(std::int64_t delayMs, Callback onTick);
    void stop(TimerId id) { timers_.erase(id); }
    bool isActive(TimerId id) const { return timers_.count(id) != 0; }
    // The next tick comes one interval from now, or at tickMs if that is later.
    void deferUntil(TimerId id, std::int64_t tickMs);
    void setCoarse(TimerId id, bool coarse);
    // See TimerService::alignSeconds.
    void alignSeconds(std::optional<std::int64_t> tickMs) { secondsOrigin_ = tickMs; }

    struct Due {
        TimerId id;
        std::int64_t tickMs;
    };
    // The timer that falls due first (of those due together, the one started
    // first); nothing when no timer is active.
    std::optional<Due> earliest() const;
    // The tick by which the owner must be awake to run a timer: the earliest
    // due precise timer, or the whole wall-clock second that follows the
    // earliest due coarse one; nothing when no timer is active.
    std::optional<std::int64_t> nextWake() const;
    // Of the timers ready to fire at the clock's present tick (a coarse one
    // only once its whole second has come), the one due first; nothing when
    // none is ready.
    std::optional<TimerId> nextReady() const;
    // Fires one timer now: a periodic one is re-armed one interval from the
    // clock's present tick (a coarse one from when it was due), a single shot
    // is gone. Does nothing for a timer that is not active.
    void fire(TimerId id);
    // Fires every timer ready at the clock's present tick, each once, so ticks
    // that fell due together while the owner was busy arrive as one. A timer
    // stopped or deferred by an earlier callback in the same round does not fire.
    void runDue();

    // The tick at which the timer next fires; -1 when it is not active.
    std::int64_t nextDue(TimerId id) const;
    std::size_t activeCount() const { return timers_.size(); }
    std::uint64_t firedCount() const { return fired_; }

private:
    struct Timer {
        std::int64_t intervalMs;
        std::int64_t due;
        bool periodic;
        Callback onTick;
        bool coarse = false;
    };
    TimerId add(std::int64_t intervalMs, Callback onTick, bool periodic);
    // The first whole second coarse timers share (see alignSeconds) at or after `tick`.
    std::int64_t wholeSecondFrom(std::int64_t tick) const;
    // When a timer fires among those ready together (see orderOf).
    using Order = std::tuple<std::int64_t, bool, std::int64_t, TimerId>;
    Order orderOf(TimerId id, const Timer& t) const;
    // The tick from which the timer may fire.
    std::int64_t readyAt(const Timer& t) const { return t.coarse ? wholeSecondFrom(t.due) : t.due; }

    const Clock& clock_;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;  // ordered by id: the order they were started
    std::uint64_t fired_ = 0;
    std::optional<std::int64_t> secondsOrigin_;
};

}  // namespace zelvori
