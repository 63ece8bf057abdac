/*
 * Gives the billing windows a BillingHost whose answers are plain public fields, so a test can
 * change the rate, day or accounts between two steps and the next call sees the new value. Calls
 * that would reach the user are only recorded, as a list of messages and a count of clicks.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "BucharestZone.h"
#include "QtTestApp.h"
#include "TempDir.h"
#include "billing/ui/BillingHost.h"
#include "platform/Registry.h"

namespace zelvori::test {

// The main window as the billing windows see it: fixed values, a settings
// store in a temporary folder, and the messages it was asked to show.
class FakeBillingHost : public BillingHost {
public:
    struct Message {
        std::string text;
        bool error;
    };

    FakeBillingHost()
        : registry_(Registry::open(dir_.path() / "registry.db").registry), settings_(*registry_) {}

    // The registry file lies beside this folder, not in it, so code that lists the user folder
    // does not come across it.
    std::filesystem::path userFolder() const override { return dir_.path() / "Zelvori"; }
    SettingsStore& settings() override { return settings_; }
    std::vector<std::string> accountNames() const override { return accounts; }
    std::string currentMonthName() const override { return monthName; }
    int billingYear() const override { return year; }
    int billingDay() const override { return day; }
    std::string dolarText() const override { return dolar; }
    LocalDateTime localNow() const override { return now; }
    void showMessage(const std::string& text, bool error) override {
        messages.push_back({text, error});
    }
    void playClickSound() override { ++clicks; }
    std::string currentAccount() const override { return current; }
    const TimeZone& timeZone() const override { return zone; }

    std::vector<std::string> accounts{"Acasa", "Birou"};
    std::string monthName = "Mai";
    int year = 2005;
    int day = 1;
    std::string dolar = "36000";
    // Independent of monthName, year and day: a test that moves the clock has to change those
    // fields as well.
    LocalDateTime now = LocalDateTime::fromDate(2005, 5, 7, 12, 0, 0);
    std::vector<Message> messages;
    int clicks = 0;
    std::string current;
    BucharestZone zone;

private:
    // The order of these three matters. The registry is opened inside dir_, and settings_ is built
    // on *registry_; destruction runs the other way round, so the folder goes last.
    TempDir dir_;
    std::unique_ptr<Registry> registry_;
    SettingsStore settings_;
};

}  // namespace zelvori::test
