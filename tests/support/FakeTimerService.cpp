#include "FakeTimerService.h"

#include <algorithm>
#include <vector>

namespace zelvori::test {

TimerService::TimerId FakeTimerService::add(std::int64_t intervalMs, Callback cb, bool periodic) {
    const TimerId id = next_++;
    const std::int64_t interval = std::max<std::int64_t>(intervalMs, periodic ? 1 : 0);
    timers_[id] = Timer{interval, clock_.tickMs() + interval, periodic, std::move(cb)};
    return id;
}

TimerService::TimerId FakeTimerService::start(std::int64_t intervalMs, Callback onTick) {
    return add(intervalMs, std::move(onTick), true);
}

TimerService::TimerId FakeTimerService::singleShot(std::int64_t delayMs, Callback onTick) {
    return add(delayMs, std::move(onTick), false);
}

void FakeTimerService::stop(TimerId id) {
    timers_.erase(id);
}

void FakeTimerService::deferUntil(TimerId id, std::int64_t tickMs) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second.due = std::max(clock_.tickMs() + it->second.intervalMs, tickMs);
}

std::int64_t FakeTimerService::nextDue(TimerId id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second.due;
}

void FakeTimerService::fire(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    ++fired_;
    Callback cb = it->second.onTick;
    if (it->second.periodic) {
        it->second.due = clock_.tickMs() + it->second.intervalMs;
    } else {
        timers_.erase(it);
    }
    cb();
}

bool FakeTimerService::fireEarliestDueBy(std::int64_t limit) {
    TimerId best = 0;
    std::int64_t bestDue = limit + 1;
    for (const auto& [id, t] : timers_) {
        if (t.due < bestDue) {
            bestDue = t.due;
            best = id;
        }
    }
    if (best == 0) return false;
    if (bestDue > clock_.tickMs()) clock_.setTick(bestDue);
    fire(best);
    return true;
}

void FakeTimerService::advance(std::int64_t ms) {
    const std::int64_t end = clock_.tickMs() + ms;
    while (fireEarliestDueBy(end)) {
    }
    clock_.setTick(end);
}

void FakeTimerService::advanceLate(std::int64_t ms) {
    clock_.advance(ms);
    runDue();
}

void FakeTimerService::runDue() {
    std::vector<TimerId> due;
    for (const auto& [id, t] : timers_) {
        if (t.due <= clock_.tickMs()) due.push_back(id);
    }
    for (TimerId id : due) fire(id);
}

}  // namespace zelvori::test
