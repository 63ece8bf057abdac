#pragma once

#include <map>
#include <vector>

#include "FakeRasService.h"
#include "dialup/AccountManager.h"
#include "monitor/SessionHost.h"

namespace zelvori::test {

// A session side with a real account list on a fake phonebook; the tariff in
// force and the month totals are set by the test. Records the selections.
class FakeAccountHost final : public SessionHost {
public:
    explicit FakeAccountHost(SettingsStore& store) : accounts(ras, store, view) {}

    FakeRasService ras;
    DialUpView view;
    AccountManager accounts;
    bool euro = true;
    std::optional<TariffSlotInfo> slot;
    std::map<std::string, AccountMonthTotals> totals;
    std::vector<int> selections;
    int dials = 0;
    // Prices by tariff file: choosing an account loads the file it is bound
    // to, as the session side does (files not listed leave `slot` as it is).
    std::map<std::string, TariffSlotInfo> tariffSlots;
    // A session is timed: a choice loads its tariff for the panel alone, into
    // `chosen`, and the session's `slot` stays.
    bool sessionTimed = false;
    std::optional<TariffSlotInfo> chosen;

    bool lineConnected() const override { return false; }
    bool sessionRunning() const override { return false; }
    bool dialPending() const override { return false; }
    SessionFigures session() const override { return {}; }
    bool euroTariff() const override { return euro; }
    std::optional<TariffSlotInfo> currentSlot() const override { return slot; }
    std::optional<TariffSlotInfo> chosenSlot() const override {
        return sessionTimed ? chosen : slot;
    }
    void connectPressed(Button) override {}
    void statisticsOpening() override {}
    void startUpConnection() override {}
    const DialUpView* dialView() const override { return &view; }
    void dialSelected() override { ++dials; }
    void selectAccount(int index) override {
        selections.push_back(index);
        accounts.select(index);
        view.tariffOptionsEnabled = true;
        const auto it = tariffSlots.find(accounts.binding(accounts.accountName(view.selected)));
        if (view.selected >= 0 && it != tariffSlots.end())
            (sessionTimed ? chosen : slot) = it->second;
    }
    AccountManager* accountManager() override { return &accounts; }
    std::optional<AccountMonthTotals> accountMonthTotals(const std::string& account) override {
        const auto it = totals.find(account);
        if (it == totals.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace zelvori::test
