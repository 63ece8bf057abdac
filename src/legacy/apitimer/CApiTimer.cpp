/*
 * Keeps one timer's interval, coarse flag and identifier, and passes starts, stops and deferrals
 * to the shared module, whose ticks come back through TickTimer to OnTicking. Interval and coarse
 * changes made while stopped are only stored, and the next Enable applies them.
 */
#include "legacy/apitimer/CApiTimer.h"

namespace zelvori {

void CApiTimer::SetInterval(std::int32_t intervalMs) {
    if (intervalMs == interval_) return;
    interval_ = intervalMs;
    if (running_) {
        // A running timer is restarted to take the new period; the coarse flag belongs to the old
        // registration, so it is given again.
        module_.Stop(target_, mTimerId_);
        mTimerId_ = module_.Start(this, target_, interval_);
        if (coarse_) module_.SetCoarse(mTimerId_, true);
    }
}

void CApiTimer::Enable(bool run, WindowHandle targetWindow) {
    if (run) {
        if (running_) return;
        running_ = true;
        target_ = targetWindow;
        mTimerId_ = module_.Start(this, target_, interval_);
        if (coarse_) module_.SetCoarse(mTimerId_, true);
    } else if (running_) {
        running_ = false;
        module_.Stop(target_, mTimerId_);
    }
}

void CApiTimer::DeferUntil(std::int64_t tickMs) {
    if (running_) module_.Defer(mTimerId_, tickMs);
}

void CApiTimer::SetCoarse(bool coarse) {
    if (coarse == coarse_) return;
    coarse_ = coarse;
    if (running_) module_.SetCoarse(mTimerId_, coarse);
}

void CApiTimer::TickTimer() {
    if (OnTicking) OnTicking();
}

}  // namespace zelvori
