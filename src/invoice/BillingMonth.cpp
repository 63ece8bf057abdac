#include "invoice/BillingMonth.h"

#include "common/MonthNames.h"
#include "invoice/InvoiceLine.h"

namespace zelvori {

std::string BillingMonth::fileName() const {
    return invoiceFileName(name, year);
}

BillingMonth billingMonthOf(const LocalDateTime& today, int billingStartDay) {
    if (billingStartDay > 21 && today.day >= billingStartDay) {
        if (today.month == 12) return {getluna(1), today.year + 1};
        return {getluna(today.month + 1), today.year};
    }
    return {getluna(today.month), today.year};
}

BillingPeriod billingPeriodOf(const BillingMonth& month, int billingStartDay) {
    const int m = getvaluna(month.name);
    const int calendarMonth = m >= 1 && m <= 12 ? m : 1;
    // The days named after the month are found by the naming rule itself, so
    // the period can never disagree with the file a session is written to.
    // They lie between the 22nd of the calendar month before and the month's end.
    const LocalDateTime last =
        LocalDateTime::fromDate(month.year, calendarMonth, daysInMonth(month.year, calendarMonth));
    const LocalDateTime earliest =
        LocalDateTime::fromDate(month.year, calendarMonth, 1).addDays(-10);
    // A name that is no month's keeps the calendar month.
    BillingPeriod period{LocalDateTime::fromDate(month.year, calendarMonth, 1), last};
    bool found = false;
    for (LocalDateTime d = earliest; d <= last; d = d.addDays(1)) {
        if (!(billingMonthOf(d, billingStartDay) == BillingMonth{month.name, month.year})) continue;
        if (!found) period.firstDay = d;
        period.lastDay = d;
        found = true;
    }
    return period;
}

MonthChange monthChangeDue(const LocalDateTime& today, int billingStartDay,
                           const std::string& recordedMonthName, int recordedYear) {
    const int m = getvaluna(recordedMonthName);
    if (billingStartDay > 21 && today.day >= billingStartDay && today.month == m)
        return MonthChange::StartDayReached;
    if (today.month > m && today.year == recordedYear) return MonthChange::MonthPassed;
    if (today.year > recordedYear) return MonthChange::MonthPassed;
    return MonthChange::None;
}

}  // namespace zelvori
