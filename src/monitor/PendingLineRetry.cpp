/*
 * Keeps one repeating timer running while the log holds pending lines; each tick tries to write
 * them, then follow() keeps or stops the timer.
 */
#include "monitor/PendingLineRetry.h"

namespace zelvori {

PendingLineRetry::PendingLineRetry(TimerService& timers, SessionLog& log,
                                   std::function<void()> written)
    : timers_(timers), log_(log), written_(std::move(written)) {}

PendingLineRetry::~PendingLineRetry() {
    if (timer_) timers_.stop(timer_);
}

void PendingLineRetry::follow() {
    if (!log_.hasPendingLines()) {
        if (timer_) timers_.stop(timer_);
        timer_ = 0;
        return;
    }
    // A running timer keeps its pace; restarting it here would push the next try back.
    if (timer_) return;
    timer_ = timers_.start(kRetryMs, [this] { tryNow(); });
    // No moment matters: it shares the wake-up of the whole seconds.
    timers_.setCoarse(timer_, true);
}

void PendingLineRetry::tryNow() {
    if (log_.hasPendingLines()) {
        log_.writePendingLines();
        // A try that leaves lines waiting stays silent.
        if (!log_.hasPendingLines() && written_) written_();
    }
    follow();
}

}  // namespace zelvori
