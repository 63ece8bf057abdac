#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/LocalDateTime.h"
#include "platform/SystemTimeZone.h"
#include "platform/TimeZone.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What the billing windows take from the main window. The main window
// implements it; the demo program and the tests give fixed values.
class BillingHost {
public:
    virtual ~BillingHost() = default;

    // The folder of the user's files; the invoices are in its "Facturi" folder.
    virtual std::filesystem::path userFolder() const = 0;
    virtual SettingsStore& settings() = 0;
    // The names of the main window's account list `combo`, in its order.
    virtual std::vector<std::string> accountNames() const = 0;
    // The billing month and year Zelvori keeps ("curentmonth", "curyear") and
    // the billing start day ("theday").
    virtual std::string currentMonthName() const = 0;
    virtual int billingYear() const = 0;
    virtual int billingDay() const = 0;
    // The text of the main window's euro rate box `dolar`.
    virtual std::string dolarText() const = 0;
    // Today, for the invoice window's date label.
    virtual LocalDateTime localNow() const = 0;

    // A modal message box with an OK button (the error icon when `error`);
    // returns when the user has closed it.
    virtual void showMessage(const std::string& text, bool error) = 0;
    // The click sound of the main window's buttons.
    virtual void playClickSound() {}

    // The account whose tariff the program uses now: the session's while one
    // is timed, else the last account chosen; empty when there is none.
    virtual std::string currentAccount() const { return {}; }
    // The folders of the tariff files, the user's first (a file of his wins
    // over a delivered one of the same name).
    virtual std::vector<std::filesystem::path> tariffFolders() const {
        return {userFolder() / "Tarife"};
    }
    // The zone the invoice lines' wall-clock times are read in.
    virtual const TimeZone& timeZone() const {
        static const SystemTimeZone zone;
        return zone;
    }

    std::filesystem::path invoiceFolder() const { return userFolder() / "Facturi"; }
};

}  // namespace zelvori
