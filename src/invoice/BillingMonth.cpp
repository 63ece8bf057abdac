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
