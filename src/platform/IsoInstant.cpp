/*
 * Converts between ISO 8601 text with an offset and UTC milliseconds. Parsing walks the text by
 * position, checks the local date and time, then subtracts the offset; formatting adds the zone's
 * offset and prints the shifted fields with it. Milliseconds are not written, so a round trip
 * keeps whole seconds only.
 */
#include "platform/IsoInstant.h"

#include <cstdio>
#include <cstdlib>

#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

// Reads exactly `width` digits at `at`.
bool digits(std::string_view s, std::size_t at, std::size_t width, int& value) {
    // Callers need no length check of their own: a field running past the end fails here.
    if (at + width > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> parseIsoInstant(std::string_view s) {
    // yyyy-mm-ddThh:mm[:ss]
    LocalDateTime t;
    // The size test must come before the direct index reads, which reach up to s[13].
    if (!digits(s, 0, 4, t.year) || s.size() < 16 || s[4] != '-' || !digits(s, 5, 2, t.month) ||
        s[7] != '-' || !digits(s, 8, 2, t.day) || (s[10] != 'T' && s[10] != 't') ||
        !digits(s, 11, 2, t.hour) || s[13] != ':' || !digits(s, 14, 2, t.minute)) {
        return std::nullopt;
    }
    std::size_t i = 16;
    if (i < s.size() && s[i] == ':') {
        if (!digits(s, i + 1, 2, t.second)) return std::nullopt;
        i += 3;
    }
    if (t.year < LocalDateTime::kFirstYear || t.year > LocalDateTime::kLastYear || !t.isValid()) {
        return std::nullopt;
    }
    std::int64_t offsetMs = 0;
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const int sign = s[i] == '-' ? -1 : 1;
        int hh = 0, mm = 0;
        if (!digits(s, i + 1, 2, hh)) return std::nullopt;
        i += 3;
        if (i < s.size() && s[i] == ':') ++i;
        if (!digits(s, i, 2, mm)) return std::nullopt;
        i += 2;
        if (hh > 14 || mm > 59) return std::nullopt;
        // Local time is UTC plus the offset, so 03:15 at +03:00 gives 10,800,000 ms to subtract,
        // which is 00:15 UTC.
        offsetMs = sign * (hh * 3'600'000LL + mm * 60'000LL);
    } else {
        return std::nullopt;  // without an offset the text names no instant
    }
    // Any leftover text, even a space, makes the whole input invalid.
    if (i != s.size()) return std::nullopt;
    return t.epochMs() - offsetMs;
}

std::string isoInstantText(const TimeZone& zone, std::int64_t utcMs) {
    const std::int64_t offset = zone.offsetMsAt(utcMs);
    const LocalDateTime t = LocalDateTime::fromEpochMs(utcMs + offset);
    // The sign is printed separately, so the division works on the absolute value: an offset of
    // -12,600,000 ms is 210 minutes, written "-03:30".
    const std::int64_t minutes = std::llabs(offset) / 60'000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, offset < 0 ? '-' : '+',
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return buf;
}

}  // namespace zelvori
