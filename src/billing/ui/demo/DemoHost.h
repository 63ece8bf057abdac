#pragma once

#include <memory>

#include "billing/ui/BillingHost.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"

namespace zelvori {

// The billing windows' host for the demo program: a fixed installation
// folder, billing month and accounts, the user's settings store.
class DemoHost : public BillingHost {
public:
    DemoHost(std::filesystem::path home, std::unique_ptr<Registry> registry);

    std::filesystem::path userFolder() const override { return home_; }
    SettingsStore& settings() override { return settings_; }
    std::vector<std::string> accountNames() const override { return accounts; }
    std::string currentMonthName() const override { return monthName; }
    int billingYear() const override { return year; }
    int billingDay() const override { return day; }
    std::string dolarText() const override { return dolar; }
    LocalDateTime localNow() const override { return clock_.localNow(); }
    void showMessage(const std::string& text, bool error) override;
    // The first account of the list stands for the one in use.
    std::string currentAccount() const override {
        return accounts.empty() ? std::string() : accounts.front();
    }
    // The home's own tariff files first, then those delivered beside the demo.
    std::vector<std::filesystem::path> tariffFolders() const override;

    std::vector<std::string> accounts;
    std::string monthName = "Mai";
    int year = 2005;
    int day = 1;
    std::string dolar = "36500";
    // Messages go to standard error instead of a dialog (for scripts).
    bool quiet = false;

private:
    std::filesystem::path home_;
    std::unique_ptr<Registry> registry_;
    SettingsStore settings_;
    SystemClock clock_;
};

}  // namespace zelvori
