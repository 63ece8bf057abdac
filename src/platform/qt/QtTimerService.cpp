/*
 * Runs a timer queue from a single-shot Qt timer. Calls that change the queue pass through to it
 * and then call arm(), which asks the queue for its next wake-up. The timeout leads to wake(),
 * which runs the due callbacks and arms again.
 */
#include "platform/qt/QtTimerService.h"

#include <algorithm>
#include <limits>

namespace zelvori {

QtTimerService::QtTimerService(const Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), queue_(clock) {
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&wakeTimer_, &QTimer::timeout, this, [this] { wake(); });
}

QtTimerService::~QtTimerService() = default;

TimerService::TimerId QtTimerService::start(std::int64_t intervalMs, Callback onTick) {
    const TimerId id = queue_.start(intervalMs, std::move(onTick));
    arm();
    return id;
}

TimerService::TimerId QtTimerService::singleShot(std::int64_t delayMs, Callback onTick) {
    const TimerId id = queue_.singleShot(delayMs, std::move(onTick));
    arm();
    return id;
}

void QtTimerService::stop(TimerId id) {
    // The queue runs a copy of the callback, so a timer may stop itself.
    queue_.stop(id);
    arm();
}

bool QtTimerService::isActive(TimerId id) const {
    return queue_.isActive(id);
}

void QtTimerService::deferUntil(TimerId id, std::int64_t tickMs) {
    queue_.deferUntil(id, tickMs);
    arm();
}

void QtTimerService::setCoarse(TimerId id, bool coarse) {
    queue_.setCoarse(id, coarse);
    arm();
}

void QtTimerService::alignSeconds(std::optional<std::int64_t> tickMs) {
    queue_.alignSeconds(tickMs);
    arm();
}

void QtTimerService::arm() {
    // Callbacks in runDue() may start or stop timers and so land here; wake() arms once after the
    // round, when the queue has settled.
    if (running_) return;
    const auto next = queue_.nextWake();
    if (!next) {
        wakeTimer_.stop();
        return;
    }
    // An overdue tick gives 0, not a negative wait. A wait beyond int's range, about 24.8 days, is
    // cut to that; the early wake-up then arms for the rest.
    const std::int64_t wait =
        std::clamp<std::int64_t>(*next - clock_.tickMs(), 0, std::numeric_limits<int>::max());
    wakeTimer_.start(static_cast<int>(wait));
}

void QtTimerService::wake() {
    // Woken early (the event loop rounds), nothing is due yet: arm() sleeps the rest.
    running_ = true;
    queue_.runDue();
    running_ = false;
    arm();
}

}  // namespace zelvori
