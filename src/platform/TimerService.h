#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace zelvori {

// Periodic and one-shot timers whose callbacks run on the owner's thread (the
// GUI thread in the programs, the test's thread with the fake).
class TimerService {
public:
    using TimerId = std::uint64_t;  // 0 is never a valid timer
    using Callback = std::function<void()>;

    virtual ~TimerService() = default;

    // A periodic timer; the first tick comes one interval from now.
    virtual TimerId start(std::int64_t intervalMs, Callback onTick) = 0;
    // A timer that ticks once, then is gone.
    virtual TimerId singleShot(std::int64_t delayMs, Callback onTick) = 0;
    // Stopping an unknown or finished timer does nothing. Safe inside its own callback.
    virtual void stop(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    // The next tick of a periodic timer need not come before the clock's tick
    // count reaches `tickMs`. Handlers that know when they can next act use it so
    // that a 1 ms timer does not wake the process a thousand times a second.
    // Ticks after that one resume at the timer's interval.
    virtual void deferUntil(TimerId id, std::int64_t tickMs) = 0;
    // A coarse timer needs no precision: it fires on the first whole second
    // (the wall clock's, or those set by alignSeconds) at or after it is due
    // (or at any earlier moment the process is awake anyway), so that every
    // coarse timer and the display's seconds share one wake-up a second. A coarse periodic timer
    // keeps its rate: its next tick is due one interval after the last one was due, not after it
    // fired. Timers are precise until made coarse.
    virtual void setCoarse(TimerId id, bool coarse) = 0;
    // Where the whole seconds of coarse timers begin: at `tickMs` and every
    // 1000 ms from it, or on the wall clock's seconds when none is given. A
    // session moves them onto its pulses, which are paid on their
    // millisecond, so that the pulses and everything coarse share one
    // wake-up a second instead of two.
    virtual void alignSeconds(std::optional<std::int64_t> tickMs) = 0;
};

}  // namespace zelvori
