#pragma once

#include "platform/LocalDateTime.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// A day row (1 = Sunday ... 7 = Saturday) and an interval slot (1..7) of the
// tariff table; 0 means none chosen.
struct IntervalRef {
    int row = 0;
    int index = 0;

    bool found() const { return row != 0 && index != 0; }
    bool operator==(const IntervalRef&) const = default;
};

// The day row a moment is priced on: holidays take the Sunday row.
int dayRow(const LocalDateTime& moment);

// interval_at: the row and slot in force at a moment; index 0 when no slot of
// the row covers its hour. When ranges overlap the last one wins. A holiday
// takes the Sunday row whatever the tariff file, as the live lookup does.
IntervalRef interval_at(const TariffTable& table, const LocalDateTime& moment);

// findIntervalInForce: updates the interval in force for the present moment. The
// row always follows the day; the slot changes only when one covers the hour,
// so in an uncovered hour the slot chosen earlier stays (its row may differ).
void findIntervalInForce(const TariffTable& table, const LocalDateTime& now, IntervalRef& current);

}  // namespace zelvori
