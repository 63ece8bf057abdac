#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvori {

// Seconds of a duration written h:mm:ss (hours of any size, "00:00:00" too).
// Unreadable parts count as 0.
std::int64_t durationSeconds(std::string_view text);
// "h:mm:ss", hours without leading zero.
std::string durationText(std::int64_t seconds);
// "hh:mm:ss", hours with at least two digits.
std::string clockText(std::int64_t seconds);

// The sum of two durations written h:mm:ss, as "h:mm:ss". Hours of any size are
// kept: a month total of 100 hours or more adds up like any other.
std::string difff(std::string_view a, std::string_view b);

}  // namespace zelvori
