/*
 * Asks the C library for the UTC offset at an instant.
 */
#include "platform/SystemTimeZone.h"

#include <ctime>

namespace zelvori {

std::int64_t SystemTimeZone::offsetMsAt(std::int64_t utcMs) const {
    std::int64_t secs = utcMs / 1000;
    // Division truncates towards zero, so earlier instants need rounding down: -1500 ms gives -1,
    // then -2.
    if (utcMs < 0 && utcMs % 1000 != 0) --secs;
    const auto t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return static_cast<std::int64_t>(tm.tm_gmtoff) * 1000;
}

}  // namespace zelvori
