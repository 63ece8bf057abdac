/*
 * Turns the queue's next wake tick into a poll() timeout, capping long waits at INT_MAX so the
 * cast cannot overflow.
 */
#include "platform/PollTimerService.h"

#include <algorithm>
#include <limits>

namespace zelvori {

int PollTimerService::nextTimeoutMs() const {
    const auto next = queue_.nextWake();
    if (!next) return -1;
    const std::int64_t wait = *next - clock_.tickMs();
    if (wait <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(wait, std::numeric_limits<int>::max()));
}

}  // namespace zelvori
