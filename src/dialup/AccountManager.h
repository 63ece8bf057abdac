#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialup/DialUpView.h"
#include "dialup/EntryForm.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The account panel: the phonebook entries as accounts, their creation,
// editing, renaming and deletion, and each account's tariff binding kept in
// step with its name. Phonebook failures show no message: the list is simply
// rebuilt from what the phonebook reports. A rename is the exception: its
// refusal is returned for the panel to tell.
class AccountManager {
public:
    static constexpr const char* kDefaultTariff = "$Romtelecom_ASI.txt";
    static constexpr const char* kObsoleteTariff = "Romtelecom_redus.txt";
    static constexpr std::size_t kMaxAccounts = 256;

    // Answers the rename prompt; empty (or nothing) when the user cancels.
    using InputBox = std::function<std::optional<std::string>(const std::string& title,
                                                              const std::string& prompt)>;

    AccountManager(ras::RasService& ras, SettingsStore& settings, DialUpView& view)
        : ras_(ras), settings_(settings), view_(view) {}

    // Rebuilds the list, binds unbound accounts to the default tariff, shows the panel.
    void dunshow();
    // Fills the list and binds every account to the default tariff; the panel stays hidden.
    void firstdunshow();
    // Refills the list alone (as the session start does).
    void refill();
    void hidePanel();
    void select(int index);

    // The new-entry dialog's result (nothing when it was cancelled); then dunshow.
    // Each returns why the line refused the change (a Romanian message for
    // the user: the line does not let this user change its accounts); empty
    // when it was done or there was nothing to do.
    std::string newAccount(const std::optional<ras::EntryProperties>& entry);
    // The edit dialog's result for the selected account; the list is not rebuilt.
    std::string editAccount(const std::optional<ras::EntryProperties>& entry);
    std::string deleteAccount();

    // The selected account as the edit dialog shows it (no password); nothing
    // without a selection or when the phonebook cannot read the entry.
    std::optional<EntryForm> selectedEntryForm() const;
    // Why the dialog's input cannot be stored (a Romanian message for the
    // user); empty when it can. A new account needs a name no entry has.
    std::string entryFormError(const EntryForm& form, bool isNew) const;
    // The new-entry and edit dialogs' answers, turned into phonebook entries:
    // on edit an empty password keeps the stored one.
    std::string newAccount(const std::optional<EntryForm>& form);
    std::string editAccount(const std::optional<EntryForm>& form);
    // Why the rename was refused (a Romanian message for the user: the name
    // is taken or not allowed, or the phonebook would not rename); empty when
    // it was done, cancelled or there was nothing selected.
    std::string renameAccount(const InputBox& ask);

    // The account name at a list index; empty when there is none.
    std::string accountName(int index) const;
    std::string binding(const std::string& account) const;

private:
    void fillList();
    // Why `name` cannot be given to an account: taken or not allowed; empty when it can.
    std::string nameRefusal(const std::string& name) const;

    ras::RasService& ras_;
    SettingsStore& settings_;
    DialUpView& view_;
};

}  // namespace zelvori
