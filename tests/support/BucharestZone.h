#pragma once

#include "platform/TimeZone.h"

namespace zelvori::test {

// Romania's clock under the European rules: UTC+2, and UTC+3 from 01:00 UTC
// on the last Sunday of March to 01:00 UTC on the last Sunday of October.
// Written out here so that tests do not hang on the machine's zone data.
class BucharestZone final : public TimeZone {
public:
    std::int64_t offsetMsAt(std::int64_t utcMs) const override {
        const int year = LocalDateTime::fromEpochMs(utcMs).year;
        const bool summer = utcMs >= changeAt(year, 3) && utcMs < changeAt(year, 10);
        return (summer ? 3 : 2) * kHourMs;
    }

    static constexpr std::int64_t kHourMs = 3'600'000;

private:
    static std::int64_t changeAt(int year, int month) {
        const LocalDateTime last = LocalDateTime::fromDate(year, month, 31, 1);
        return last.addDays(-(last.weekday() - 1)).epochMs();
    }
};

}  // namespace zelvori::test
