/*
 * Reads a monotonic clock and the settable system clock in whole milliseconds.
 */
#include "platform/SystemClock.h"

#include <chrono>

namespace zelvori {

std::int64_t SystemClock::tickMs() const {
    using namespace std::chrono;
    // The steady epoch is unspecified, so only differences between ticks mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::utcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace zelvori
