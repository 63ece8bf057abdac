#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvori {

// A wall-clock moment in local time, to the millisecond. Arithmetic runs on a
// naive local timeline (no daylight-saving jumps), which is how the operator's
// tariff tables and the invoice files see time.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    static LocalDateTime fromEpochMs(std::int64_t ms);
    static LocalDateTime fromDate(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);
    std::int64_t epochMs() const;       // milliseconds since 1970-01-01 00:00 local
    std::int64_t epochSeconds() const;  // whole seconds, rounding down
    std::int64_t dayNumber() const;     // days since 1970-01-01

    // 1 = Sunday ... 7 = Saturday, the day rows of the tariff table.
    int weekday() const;

    LocalDateTime addMs(std::int64_t ms) const { return fromEpochMs(epochMs() + ms); }
    LocalDateTime addSeconds(std::int64_t s) const { return addMs(s * 1000); }
    LocalDateTime addDays(std::int64_t d) const { return addMs(d * 86400000); }
    LocalDateTime dateOnly() const { return fromDate(year, month, day); }

    std::string dateText() const;      // "dd.mm.yyyy"
    std::string timeText() const;      // "hh:mm:ss"
    std::string dateTimeText() const;  // "dd.mm.yyyy hh:mm:ss"

    // The years a date written by or for the program may have: the program's
    // times count from 1970, and its texts hold four-digit years.
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2099;

    // Parses "dd.mm.yyyy", "dd.mm.yyyy hh:mm" or "dd.mm.yyyy hh:mm:ss" (also with
    // "/" or "-" between the date fields). Empty when the text is not a real date
    // or its year lies outside kFirstYear..kLastYear.
    static std::optional<LocalDateTime> parse(std::string_view text);

    bool isValid() const;
    auto operator<=>(const LocalDateTime&) const = default;
};

int daysInMonth(int year, int month);
bool isLeapYear(int year);

}  // namespace zelvori
