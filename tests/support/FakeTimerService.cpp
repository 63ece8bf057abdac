#include "FakeTimerService.h"

namespace zelvori::test {

void FakeTimerService::advance(std::int64_t ms) {
    const std::int64_t end = clock_.tickMs() + ms;
    // One timer at a time: a callback may start, stop or defer the others.
    for (auto wake = queue_.nextWake(); wake && *wake <= end; wake = queue_.nextWake()) {
        if (*wake > clock_.tickMs()) {
            clock_.setTick(*wake);
            ++wakes_;
        }
        if (const auto ready = queue_.nextReady()) queue_.fire(*ready);
    }
    clock_.setTick(end);
}

void FakeTimerService::advanceLate(std::int64_t ms) {
    clock_.advance(ms);
    queue_.runDue();
}

}  // namespace zelvori::test
