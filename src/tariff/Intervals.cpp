/*
 * Finds which row and slot of the tariff table apply at a local time. The date gives the row, then
 * the hour picks a slot within it.
 */
#include "tariff/Intervals.h"

#include "tariff/Holidays.h"

namespace zelvori {
namespace {

int coveringSlot(const TariffTable& table, int row, int hour) {
    int chosen = 0;
    const int n = table.usableSlots(row);
    // The loop does not stop at the first match: if slots 1 and 3 both cover the hour, 3 is
    // returned.
    for (int i = 1; i <= n; ++i) {
        if (table.slot(row, i)->covers(hour)) chosen = i;
    }
    return chosen;
}

}  // namespace

int dayRow(const LocalDateTime& moment) {
    return sarbatoare(moment) ? 1 : moment.weekday();
}

IntervalRef interval_at(const TariffTable& table, const LocalDateTime& moment) {
    const int row = dayRow(moment);
    return {row, coveringSlot(table, row, moment.hour)};
}

void findIntervalInForce(const TariffTable& table, const LocalDateTime& now, IntervalRef& current) {
    const IntervalRef found = interval_at(table, now);
    current.row = found.row;
    if (found.index != 0) current.index = found.index;
}

}  // namespace zelvori
