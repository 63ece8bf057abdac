#include "platform/PollTimerService.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zelvori {

TimerService::TimerId PollTimerService::add(std::int64_t intervalMs, Callback cb, bool periodic) {
    const TimerId id = next_++;
    intervalMs = std::max<std::int64_t>(intervalMs, 0);
    timers_[id] = Timer{intervalMs, clock_.tickMs() + intervalMs, periodic, std::move(cb)};
    return id;
}

TimerService::TimerId PollTimerService::start(std::int64_t intervalMs, Callback onTick) {
    return add(std::max<std::int64_t>(intervalMs, 1), std::move(onTick), true);
}

TimerService::TimerId PollTimerService::singleShot(std::int64_t delayMs, Callback onTick) {
    return add(delayMs, std::move(onTick), false);
}

void PollTimerService::deferUntil(TimerId id, std::int64_t tickMs) {
    auto it = timers_.find(id);
    if (it != timers_.end() && it->second.periodic)
        it->second.due = std::max(it->second.due, tickMs);
}

int PollTimerService::nextTimeoutMs() const {
    if (timers_.empty()) return -1;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, t] : timers_) earliest = std::min(earliest, t.due);
    const std::int64_t wait = earliest - clock_.tickMs();
    if (wait <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max()));
}

void PollTimerService::runDue() {
    const std::int64_t now = clock_.tickMs();
    std::vector<TimerId> due;
    for (const auto& [id, t] : timers_) {
        if (t.due <= now) due.push_back(id);
    }
    for (const TimerId id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // stopped by an earlier callback
        Callback cb = it->second.onTick;    // the callback may stop or replace its own timer
        if (it->second.periodic) {
            it->second.due = now + it->second.intervalMs;
        } else {
            timers_.erase(it);
        }
        cb();
    }
}

}  // namespace zelvori
