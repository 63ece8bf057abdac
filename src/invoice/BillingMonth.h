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

// The days a billing month's file collects sessions on, first and last
// included (dates only). They follow the naming rule above: with a start day
// above 21, from that day of the calendar month before to the day before it
// (a start day the month before does not have begins the period on the 1st, one
// the month itself does not have ends it on its last day); otherwise the
// calendar month, as the month change then follows the calendar.
struct BillingPeriod {
    LocalDateTime firstDay;
    LocalDateTime lastDay;

    int days() const { return static_cast<int>(lastDay.dayNumber() - firstDay.dayNumber()) + 1; }
    bool operator==(const BillingPeriod&) const = default;
};
BillingPeriod billingPeriodOf(const BillingMonth& month, int billingStartDay);

// Whether the recorded billing month (name and year) must be closed today.
MonthChange monthChangeDue(const LocalDateTime& today, int billingStartDay,
                           const std::string& recordedMonthName, int recordedYear);

}  // namespace zelvori
