#include "invoice/BillingMonth.h"

#include "common/MonthNames.h"
#include "invoice/InvoiceLine.h"

namespace zelvori {

std::string BillingMonth::fileName() const {
    return invoiceFileName(name, year);
}

BillingMonth billingMonthOf(const LocalDateTime& today, int theday) {
    if (theday > 21 && today.day >= theday) {
        if (today.month == 12) return {getluna(1), today.year + 1};
        return {getluna(today.month + 1), today.year};
    }
    return {getluna(today.month), today.year};
}

MonthChange monthChangeDue(const LocalDateTime& today, int theday,
                           const std::string& recordedMonthName, int recordedYear) {
    const int m = getvaluna(recordedMonthName);
    if (theday > 21 && today.day >= theday && today.month == m) return MonthChange::Schimba;
    if (today.month > m && today.year == recordedYear) return MonthChange::Schimba2;
    if (today.year > recordedYear) return MonthChange::Schimba2;
    return MonthChange::None;
}

}  // namespace zelvori
