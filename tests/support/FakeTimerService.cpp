#include "FakeTimerService.h"

namespace zelvori::test {

void FakeTimerService::advance(std::int64_t ms) {
    const std::int64_t end = clock_.tickMs() + ms;
    // One timer at a time: a callback may start, stop or defer the others.
    for (auto next = queue_.earliest(); next && next->tickMs <= end; next = queue_.earliest()) {
        if (next->tickMs > clock_.tickMs()) clock_.setTick(next->tickMs);
        queue_.fire(next->id);
    }
    clock_.setTick(end);
}

void FakeTimerService::advanceLate(std::int64_t ms) {
    clock_.advance(ms);
    queue_.runDue();
}

}  // namespace zelvori::test
