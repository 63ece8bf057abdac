/*
 * Compares a date's day and month with a short fixed table; the text overload parses first and
 * then asks the other, so both share one table.
 */
#include "tariff/Holidays.h"

namespace zelvori {

bool sarbatoare(const LocalDateTime& moment) {
    struct DayMonth {
        int day, month;
    };
    static constexpr DayMonth kHolidays[] = {{1, 1}, {2, 1}, {1, 5}, {1, 12}, {25, 12}, {26, 12}};
    for (const auto& h : kHolidays) {
        if (moment.day == h.day && moment.month == h.month) return true;
    }
    return false;
}

bool sarbatoare(std::string_view moment) {
    const auto t = LocalDateTime::parse(moment);
    return t && sarbatoare(*t);
}

}  // namespace zelvori
