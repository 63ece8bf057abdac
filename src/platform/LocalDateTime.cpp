/*
 * Converts between calendar fields and milliseconds since 1970-01-01, and reads and writes the
 * day-first text form. The fields carry no zone: callers add or remove an offset themselves.
 * Conversions go through a day number, with the time of day as a remainder that is never negative,
 * so dates before 1970 work too. The arithmetic does not check its fields; isValid() does, and
 * parse() calls it before returning a value.
 */
#include "platform/LocalDateTime.h"

#include <cstdio>

namespace zelvori {
namespace {

// Howard Hinnant's civil calendar algorithms.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The adjustment rounds down for negative years, so the
    // year within the era stays in 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year from 0: 1 March gives 0 and 1 April gives (153 * 1 + 2) / 5 =
    // 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01, so the latter becomes day 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year does not spill into the next.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned dd = doy - (153 * mp + 2) / 5 + 1;
    const unsigned mm = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that follows their March-based one.
    y = static_cast<int>(yy + (mm <= 2));
    m = static_cast<int>(mm);
    d = static_cast<int>(dd);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division rounds toward zero; one is taken off when an inexact quotient is negative, so
    // -1 / 1000 gives -1 and not 0.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range; the 0 also means that no day fits such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

LocalDateTime LocalDateTime::fromEpochMs(std::int64_t ms) {
    const std::int64_t days = floorDiv(ms, 86400000);
    // Rounding the days down keeps this in 0 to 86,399,999: for ms = -1 the day is -1 and the time
    // 23:59:59.999.
    std::int64_t rest = ms - days * 86400000;
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    t.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    t.second = static_cast<int>(rest / 1000);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

LocalDateTime LocalDateTime::fromDate(int y, int m, int d, int hh, int mm, int ss) {
    LocalDateTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = hh;
    t.minute = mm;
    t.second = ss;
    return t;
}

std::int64_t LocalDateTime::dayNumber() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::int64_t LocalDateTime::epochMs() const {
    return dayNumber() * 86400000 + hour * 3600000LL + minute * 60000LL + second * 1000LL +
           millisecond;
}

std::int64_t LocalDateTime::epochSeconds() const {
    return floorDiv(epochMs(), 1000);
}

int LocalDateTime::weekday() const {
    // 1970-01-01 was a Thursday, row 5.
    const std::int64_t w = (dayNumber() % 7 + 7 + 4) % 7;  // 0 = Sunday
    // The remainder was made non-negative first, so earlier days work: day -1 gives (-1 + 7 + 4) %
    // 7 = 3, hence 4 for a Wednesday.
    return static_cast<int>(w) + 1;
}

std::string LocalDateTime::dateText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

std::string LocalDateTime::timeText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::string LocalDateTime::dateTimeText() const {
    return dateText() + " " + timeText();
}

bool LocalDateTime::isValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    int f[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    while (count < 6) {
        int digits = 0;
        long v = 0;
        // At most six digits are taken, which keeps the value within int; a seventh is then
        // refused as a separator.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) {
            v = v * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        f[count++] = static_cast<int>(v);
        if (i >= text.size()) break;
        const char sep = text[i];
        const bool dateSep = sep == '.' || sep == '/' || sep == '-';
        // The separator depends on how many fields are read: a date sign after day and month, a
        // space after the year, a colon within the time.
        if (count < 3 ? !dateSep : count == 3 ? sep != ' ' : sep != ':') {
            if (count >= 3 && sep == ' ') break;
            return std::nullopt;
        }
        ++i;
        while (count == 3 && i < text.size() && text[i] == ' ') ++i;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    // An hour needs its minutes, so four fields are refused; with five the seconds stay 0.
    if (i != text.size() || count < 3 || count == 4) return std::nullopt;
    if (f[2] < kFirstYear || f[2] > kLastYear) return std::nullopt;
    // The text is day first: "25.10.2026 3:15" fills f with 25, 10, 2026, 3, 15, 0.
    LocalDateTime t = fromDate(f[2], f[1], f[0], f[3], f[4], f[5]);
    if (!t.isValid()) return std::nullopt;
    return t;
}

}  // namespace zelvori
