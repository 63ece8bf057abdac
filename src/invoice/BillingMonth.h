#pragma once

#include <string>

#include "platform/LocalDateTime.h"

namespace zelvori {

// A billing month as the store keeps it: "curentmonth" and "curyear".
struct BillingMonth {
    std::string name;  // "Ianuarie" ... "Decembrie"
    int year = 0;

    // "Mai 2005", the name of its invoice file.
    std::string fileName() const;
    bool operator==(const BillingMonth&) const = default;
};

// The billing month that `today` falls in, for billing start day `billingStartDay`:
// with a start day above 21, from that day on the month is named after the next
// calendar month (after December: January of the next year).
BillingMonth billingMonthOf(const LocalDateTime& today, int billingStartDay);

enum class MonthChange {
    None,
    StartDayReached,  // closed early, on the billing start day ("schimba")
    MonthPassed,      // found after the fact: a later calendar month or year ("schimba2")
};

// Whether the recorded billing month (name and year) must be closed today.
MonthChange monthChangeDue(const LocalDateTime& today, int billingStartDay,
                           const std::string& recordedMonthName, int recordedYear);

}  // namespace zelvori
