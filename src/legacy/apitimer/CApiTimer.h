#pragma once

#include <cstdint>
#include <functional>

#include "legacy/apitimer/IApiTimer.h"
#include "legacy/apitimer/ModApiTimer.h"

namespace zelvori {

// A fast periodic timer whose OnTicking runs on the owner's thread. Ticks that
// fall due together are merged, so handlers measure time with the clock and
// never count ticks.
class CApiTimer final : public IApiTimer {
public:
    explicit CApiTimer(ModApiTimer& module) : module_(module) {}
    // Must be disabled before destruction; the destructor makes sure of it.
    ~CApiTimer() override { Enable(false); }
    CApiTimer(const CApiTimer&) = delete;
    CApiTimer& operator=(const CApiTimer&) = delete;

    std::int32_t Interval() const { return interval_; }
    void SetInterval(std::int32_t intervalMs);
    void Enable(bool run, WindowHandle targetWindow = 0);
    bool Running() const { return running_; }
    WindowHandle TargetWindow() const { return target_; }

    // The handler may call this to say it has nothing to do before the clock's
    // tick count reaches tickMs; the next tick then comes no earlier.
    void DeferUntil(std::int64_t tickMs);
    // Whether the next ticks may wait for the whole second the coarse timers
    // share (see TimerService::setCoarse); kept across Enable and SetInterval.
    void SetCoarse(bool coarse);
    bool Coarse() const { return coarse_; }

    std::function<void()> OnTicking;

    void TickTimer() override;
    std::int32_t TimerId() const override { return mTimerId_; }

private:
    ModApiTimer& module_;
    std::int32_t interval_ = 1000;
    bool running_ = false;
    bool coarse_ = false;
    WindowHandle target_ = 0;
    std::int32_t mTimerId_ = 0;
};

}  // namespace zelvori
