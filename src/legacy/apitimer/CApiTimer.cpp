#include "legacy/apitimer/CApiTimer.h"

namespace zelvori {

void CApiTimer::SetInterval(std::int32_t vData) {
    if (vData == interval_) return;
    interval_ = vData;
    if (running_) {
        module_.Stop(target_, mTimerId_);
        mTimerId_ = module_.Start(this, target_, interval_);
    }
}

void CApiTimer::Enable(bool bRun, WindowHandle lTargetHwnd) {
    if (bRun) {
        if (running_) return;
        running_ = true;
        target_ = lTargetHwnd;
        mTimerId_ = module_.Start(this, target_, interval_);
    } else if (running_) {
        running_ = false;
        module_.Stop(target_, mTimerId_);
    }
}

void CApiTimer::DeferUntil(std::int64_t tickMs) {
    if (running_) module_.Defer(mTimerId_, tickMs);
}

void CApiTimer::TickTimer() {
    if (OnTicking) OnTicking();
}

}  // namespace zelvori
