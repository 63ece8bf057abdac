/*
 * Answers the billing windows from the live session and the settings store. A stored month, year
 * or day is used when it is usable; otherwise the month and year are worked out from the clock and
 * the day falls back to 1.
 */
#include "monitor/ui/StripBillingHost.h"

#include <QMessageBox>

#include "dialup/LastAccount.h"
#include "invoice/BillingMonth.h"

namespace zelvori {

std::vector<std::string> StripBillingHost::accountNames() const {
    const DialUpView* v = session_.dialView();
    return v ? v->combo : std::vector<std::string>{};
}

std::string StripBillingHost::currentAccount() const {
    // A session keeps its account's tariff to its end; idle, the strip
    // prices with the last account's ("last").
    if (session_.lineConnected()) {
        const std::string name = session_.session().accountName;
        // A connected session that has no name yet falls through to the last account.
        if (!name.empty()) return name;
    }
    return lastAccountIn(store_.startup("last"), accountNames());
}

std::string StripBillingHost::currentMonthName() const {
    const std::string stored = store_.startup("curentmonth");
    return stored.empty() ? billingMonthOf(clock_.localNow(), billingDay()).name : stored;
}

int StripBillingHost::billingYear() const {
    const double stored = store_.number(SettingsStore::kStartup, "curyear");
    // The year falls back separately from the month name, so one can be stored while the other is
    // computed.
    return stored >= 1 ? static_cast<int>(stored)
                       : billingMonthOf(clock_.localNow(), billingDay()).year;
}

int StripBillingHost::billingDay() const {
    const double day = store_.number(SettingsStore::kStartup, "theday");
    // A stored 15 is used as it is; 0 or 32 gives 1.
    return day >= 1 && day <= 31 ? static_cast<int>(day) : 1;
}

std::string StripBillingHost::dolarText() const {
    return store_.startup("dolar");
}

void StripBillingHost::showMessage(const std::string& text, bool error) {
    const QString t = QString::fromStdString(text);
    if (error) {
        QMessageBox::critical(messageParent, QStringLiteral("Zelvori"), t);
    } else {
        QMessageBox::information(messageParent, QStringLiteral("Zelvori"), t);
    }
}

}  // namespace zelvori
