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

void TimerQueue::setCoarse(TimerId id, bool coarse) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second.coarse = coarse;
}

std::int64_t TimerQueue::wholeSecondFrom(std::int64_t tick) const {
    // Where the seconds begin on the tick count: the wall clock's, unless aligned elsewhere.
    const std::int64_t phase =
        secondsOrigin_ ? -*secondsOrigin_ : clock_.utcNowMs() - clock_.tickMs();
    const std::int64_t intoSecond = (((tick + phase) % 1000) + 1000) % 1000;
    return intoSecond == 0 ? tick : tick + (1000 - intoSecond);
}

std::optional<std::int64_t> TimerQueue::nextWake() const {
    std::optional<std::int64_t> wake;
    for (const auto& [id, t] : timers_) {
        const std::int64_t at = readyAt(t);
        if (!wake || at < *wake) wake = at;
    }
    return wake;
}

TimerQueue::Order TimerQueue::orderOf(TimerId id, const Timer& t) const {
    // In the order they were to fire; of those meant for the same moment, the
    // precise ones first (a pulse is paid before the coarse work of its
    // second), then the one due first, then the one started first.
    return {readyAt(t), t.coarse, t.due, id};
}

std::optional<TimerQueue::TimerId> TimerQueue::nextReady() const {
    const std::int64_t now = clock_.tickMs();
    std::optional<Order> best;
    for (const auto& [id, t] : timers_) {
        if (readyAt(t) > now) continue;
        const Order o = orderOf(id, t);
        if (!best || o < *best) best = o;
    }
    return best ? std::optional<TimerId>(std::get<3>(*best)) : std::nullopt;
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
    Timer& t = it->second;
    if (t.periodic) {
        const std::int64_t now = clock_.tickMs();
        // A coarse timer fired late by design keeps its rate; ticks missed
        // while the process was busy are merged into this one.
        const std::int64_t next = t.due + t.intervalMs;
        t.due = t.coarse && next > now ? next : now + t.intervalMs;
    } else {
        timers_.erase(it);
    }
    cb();
}

void TimerQueue::runDue() {
    const std::int64_t now = clock_.tickMs();
    std::vector<Order> ready;
    for (const auto& [id, t] : timers_) {
        if (readyAt(t) <= now) ready.push_back(orderOf(id, t));
    }
    std::sort(ready.begin(), ready.end());
    for (const Order& o : ready) {
        const TimerId id = std::get<3>(o);
        const auto it = timers_.find(id);
        if (it != timers_.end() && readyAt(it->second) <= now) fire(id);
    }
}

std::int64_t TimerQueue::nextDue(TimerId id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second.due;
}

}  // namespace zelvori
