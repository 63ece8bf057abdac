#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "billing/ui/BillingHost.h"
#include "monitor/SessionHost.h"
#include "platform/Clock.h"

class QWidget;

namespace zelvori {

// The billing windows' view of the running program: the installation
// folder, the billing month the session log keeps in the settings store, the
// accounts of the strip's list and the strip's euro rate.
class StripBillingHost final : public BillingHost {
public:
    StripBillingHost(SettingsStore& store, const Clock& clock, const SessionHost& session,
                     std::filesystem::path folder)
        : store_(store), clock_(clock), session_(session), folder_(std::move(folder)) {}

    std::filesystem::path userFolder() const override { return folder_; }
    SettingsStore& settings() override { return store_; }
    std::vector<std::string> accountNames() const override;
    std::string currentMonthName() const override;
    int billingYear() const override;
    int billingDay() const override;
    std::string dolarText() const override;
    LocalDateTime localNow() const override { return clock_.localNow(); }
    void showMessage(const std::string& text, bool error) override;
    std::string currentAccount() const override;
    std::vector<std::filesystem::path> tariffFolders() const override {
        return tariffFolderList.empty() ? BillingHost::tariffFolders() : tariffFolderList;
    }
    void playClickSound() override {
        if (clickSound) clickSound();
    }

    // PlayClickSound of the strip; none: no click.
    std::function<void()> clickSound;

    // The installation's tariff folders, the user's first; none: his alone.
    std::vector<std::filesystem::path> tariffFolderList;

    // The window message boxes belong to; none gives top-level boxes.
    QWidget* messageParent = nullptr;

private:
    SettingsStore& store_;
    const Clock& clock_;
    const SessionHost& session_;
    std::filesystem::path folder_;
};

}  // namespace zelvori
