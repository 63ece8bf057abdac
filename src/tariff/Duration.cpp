/*
 * Converts between text such as "1:02:03" and a count of seconds. The count is the common form:
 * difff reads both texts into seconds, adds them and writes the sum back, so carries between
 * seconds, minutes and hours need no code of their own.
 */
#include "tariff/Duration.h"

#include <cstdio>

#include "common/Text.h"

namespace zelvori {
namespace {

// Non-negative whole number at the start of a field; 0 when there is none.
std::int64_t field(std::string_view s) {
    // Reading stops at the first character that is not a digit, or after 12 digits, which keeps
    // the hours times 3600 well inside 64 bits.
    s = trim(s);
    std::int64_t v = 0;
    std::size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 12; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

}  // namespace

std::int64_t durationSeconds(std::string_view text) {
    std::int64_t parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t start = 0;
    // The pass at i == size closes the last part, which has no colon after it. Parts fill from the
    // left, so "5:30" is 5 hours 30 minutes, 19800 seconds.
    for (std::size_t i = 0; i <= text.size() && n < 3; ++i) {
        if (i == text.size() || text[i] == ':') {
            parts[n++] = field(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::string durationText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return buf;
}

std::string clockText(std::int64_t seconds) {
    const std::string t = durationText(seconds);
    // A colon at index 1 means a one-digit hour.
    return t.find(':') == 1 ? "0" + t : t;
}

std::string difff(std::string_view a, std::string_view b) {
    return durationText(durationSeconds(a) + durationSeconds(b));
}

}  // namespace zelvori
