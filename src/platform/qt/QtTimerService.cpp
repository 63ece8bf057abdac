#include "platform/qt/QtTimerService.h"

#include <QTimer>
#include <algorithm>

namespace zelvori {

struct QtTimerService::Entry {
    QTimer timer;
    std::int64_t intervalMs = 0;
    std::int64_t deferredTo = 0;  // tick count; 0 when not deferred
    bool periodic = true;
    Callback onTick;
};

QtTimerService::QtTimerService(const Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

QtTimerService::~QtTimerService() = default;

TimerService::TimerId QtTimerService::add(std::int64_t intervalMs, Callback onTick, bool periodic) {
    const TimerId id = next_++;
    auto e = std::make_unique<Entry>();
    e->intervalMs = std::max<std::int64_t>(intervalMs, 0);
    e->periodic = periodic;
    e->onTick = std::move(onTick);
    e->timer.setSingleShot(true);
    e->timer.setTimerType(Qt::PreciseTimer);
    connect(&e->timer, &QTimer::timeout, this, [this, id] { fire(id); });
    e->timer.start(static_cast<int>(std::min<std::int64_t>(e->intervalMs, INT32_MAX)));
    timers_.emplace(id, std::move(e));
    return id;
}

TimerService::TimerId QtTimerService::start(std::int64_t intervalMs, Callback onTick) {
    return add(intervalMs, std::move(onTick), true);
}

TimerService::TimerId QtTimerService::singleShot(std::int64_t delayMs, Callback onTick) {
    return add(delayMs, std::move(onTick), false);
}

void QtTimerService::stop(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->timer.stop();
    // The entry may be running its own callback; delete it from the event loop.
    Entry* raw = it->second.release();
    timers_.erase(it);
    QTimer::singleShot(0, this, [raw] { delete raw; });
}

bool QtTimerService::isActive(TimerId id) const {
    return timers_.count(id) != 0;
}

void QtTimerService::deferUntil(TimerId id, std::int64_t tickMs) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Entry& e = *it->second;
    e.deferredTo = tickMs;
    const std::int64_t wait = std::max(e.intervalMs, tickMs - clock_.tickMs());
    e.timer.start(static_cast<int>(std::clamp<std::int64_t>(wait, 0, INT32_MAX)));
}

void QtTimerService::fire(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Entry& e = *it->second;
    if (e.deferredTo > clock_.tickMs()) {
        // Woken early (the event loop rounds); sleep the rest.
        e.timer.start(
            static_cast<int>(std::min<std::int64_t>(e.deferredTo - clock_.tickMs(), INT32_MAX)));
        return;
    }
    e.deferredTo = 0;
    if (e.periodic) {
        e.timer.start(static_cast<int>(std::min<std::int64_t>(e.intervalMs, INT32_MAX)));
    }
    Callback cb = e.onTick;  // the callback may stop this timer
    if (!e.periodic) stop(id);
    cb();
}

}  // namespace zelvori
