/*
 * Counts down on a one-second repeating timer whose id doubles as the running flag. begin() shows
 * 60, the ticks show 59 to 1, and the sixtieth goes to finish(), which asks for the power-off.
 * cancel() ends the countdown without reaching that request.
 */
#include "monitor/PowerOffCountdown.h"

namespace zelvori {

PowerOffCountdown::PowerOffCountdown(TimerService& timers, PowerControl& power)
    : timers_(timers), power_(power) {}

PowerOffCountdown::~PowerOffCountdown() {
    if (timer_) timers_.stop(timer_);
}

void PowerOffCountdown::begin() {
    if (running()) return;
    left_ = kSeconds;
    timer_ = timers_.start(1000, [this] { tick(); });
    if (hooks_.shown) hooks_.shown(left_);
}

void PowerOffCountdown::cancel() {
    if (!running()) return;
    // State is cleared before the hooks run, so they see running() as false.
    timers_.stop(timer_);
    timer_ = 0;
    left_ = 0;
    if (hooks_.closed) hooks_.closed();
    if (hooks_.cancelled) hooks_.cancelled();
}

void PowerOffCountdown::tick() {
    if (--left_ > 0) {
        if (hooks_.shown) hooks_.shown(left_);
        return;
    }
    finish();
}

void PowerOffCountdown::finish() {
    // Left running, the timer would tick again and repeat the power-off request.
    timers_.stop(timer_);
    timer_ = 0;
    left_ = 0;
    if (hooks_.closed) hooks_.closed();
    const PowerOffResult r = power_.powerOff();
    if (!r.ok && hooks_.failed) hooks_.failed(failureText(r.detail));
}

std::string PowerOffCountdown::countdownText(int secondsLeft) {
    return "Calculatorul se va opri in " + std::to_string(secondsLeft) +
           (secondsLeft == 1 ? " secunda." : " secunde.");
}

std::string PowerOffCountdown::failureText(const std::string& detail) {
    std::string text = "Calculatorul nu a putut fi oprit.";
    if (!detail.empty()) text += "\n" + detail;
    return text;
}

}  // namespace zelvori
