#include "platform/TimerQueue.h"

#include <algorithm>
#include <vector>

namespace zelvori {

TimerQueue::TimerId TimerQueue::add(std::int64_t intervalMs, Callback onTick, bool periodic) {
    const TimerId id = next_++;
    // A periodic timer of 0 ms would fire forever within one round.
    const std::int64_t interval = std::max<std::int64_t>(intervalMs, periodic ? 1 : 0);
    timers_[id] = Timer{interval, clock_.tickMs() + interval, periodic, std::move(onTick)};
    return id;
}

TimerQueue::TimerId TimerQueue::start(std::int64_t intervalMs, Callback onTick) {
    return add(intervalMs, std::move(onTick), true);
}

TimerQueue::TimerId TimerQueue::singleShot(std::int64_t delayMs, Callback onTick) {
    return add(delayMs, std::move(onTick), false);
}

void TimerQueue::deferUntil(TimerId id, std::int64_t tickMs) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second.due = std::max(clock_.tickMs() + it->second.intervalMs, tickMs);
}

std::optional<TimerQueue::Due> TimerQueue::earliest() const {
    std::optional<Due> best;
    for (const auto& [id, t] : timers_) {
        if (!best || t.due < best->tickMs) best = Due{id, t.due};
    }
    return best;
}

void TimerQueue::fire(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    ++fired_;
    Callback cb = it->second.onTick;  // the callback may stop or replace its own timer
    if (it->second.periodic) {
        it->second.due = clock_.tickMs() + it->second.intervalMs;
    } else {
        timers_.erase(it);
    }
    cb();
}

void TimerQueue::runDue() {
    const std::int64_t now = clock_.tickMs();
    std::vector<TimerId> due;
    for (const auto& [id, t] : timers_) {
        if (t.due <= now) due.push_back(id);
    }
    for (const TimerId id : due) fire(id);
}

std::int64_t TimerQueue::nextDue(TimerId id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second.due;
}

}  // namespace zelvori
