/*
 * Keeps the panel's account list, its selection and the stored tariff bindings in step with the
 * phonebook. Changes go to the phonebook first, and most operations then read it again through
 * fillList, which replaces the names in the shared view and drops the selection. An index must
 * therefore be turned into a name before the list is rebuilt. Bindings are stored under the
 * account name, so deleting and renaming have to carry them along by hand.
 */
#include "dialup/AccountManager.h"

#include "common/Text.h"

namespace zelvori {

void AccountManager::fillList() {
    view_.combo.clear();
    // The index belonged to the old list, so it goes with it. When the enumeration fails, the
    // panel is left with no names and no selection.
    view_.selected = -1;
    std::vector<std::string> names;
    if (ras_.enumEntries(names) != 0) return;
    if (names.size() > kMaxAccounts) names.resize(kMaxAccounts);
    view_.combo = std::move(names);
}

void AccountManager::refill() {
    fillList();
}

void AccountManager::dunshow() {
    fillList();
    for (const auto& name : view_.combo) {
        // An empty binding and the obsolete tariff are both replaced by the default; any other
        // choice is kept.
        const std::string b = settings_.get(SettingsStore::kConturi, name);
        if (b.empty() || b == kObsoleteTariff)
            settings_.set(SettingsStore::kConturi, name, kDefaultTariff);
    }
    view_.panelVisible = true;
    view_.tariffOptionsEnabled = false;
}

// Overwrites bindings that already exist, unlike dunshow, so a later call would lose the tariffs
// chosen for the accounts.
void AccountManager::firstdunshow() {
    fillList();
    for (const auto& name : view_.combo)
        settings_.set(SettingsStore::kConturi, name, kDefaultTariff);
}

void AccountManager::hidePanel() {
    view_.panelVisible = false;
}

void AccountManager::select(int index) {
    // With three names, 0 to 2 are accepted and 3 becomes -1. The other methods test only for a
    // negative selection and rely on this.
    view_.selected = (index >= 0 && index < static_cast<int>(view_.combo.size())) ? index : -1;
}

std::string AccountManager::accountName(int index) const {
    if (index < 0 || index >= static_cast<int>(view_.combo.size())) return {};
    return view_.combo[static_cast<std::size_t>(index)];
}

std::string AccountManager::binding(const std::string& account) const {
    return settings_.get(SettingsStore::kConturi, account);
}

namespace {
// NetworkManager's profiles belong to the machine: polkit may keep a user
// from changing them.
std::string lineRefusal(int rc) {
    // Other failure codes give the same empty text as success, so a caller that must tell them
    // apart looks at the code itself, as renameAccount does.
    if (rc != ras::err::kAccessDenied) return {};
    return "Nu aveti dreptul sa modificati conturile conexiunii: profilele NetworkManager "
           "ale calculatorului le poate schimba doar un administrator.";
}
}  // namespace

std::string AccountManager::newAccount(const std::optional<ras::EntryProperties>& entry) {
    // A cancelled dialog counts as success here; the list is rebuilt and the panel shown all the
    // same.
    const int rc = entry ? ras_.createEntry(*entry) : 0;
    dunshow();
    return lineRefusal(rc);
}

std::string AccountManager::editAccount(const std::optional<ras::EntryProperties>& entry) {
    if (view_.selected < 0 || !entry) return {};
    ras::EntryProperties e = *entry;
    // The selection decides the name, not the dialog: an edit that changed it would leave the
    // tariff binding under the old name.
    e.name = accountName(view_.selected);
    return lineRefusal(ras_.editEntry(e));
}

std::optional<EntryForm> AccountManager::selectedEntryForm() const {
    if (view_.selected < 0) return std::nullopt;
    ras::DialParams p;
    bool stored = false;
    if (ras_.getDialParams(accountName(view_.selected), p, stored) != 0) return std::nullopt;
    EntryForm f;
    f.name = accountName(view_.selected);
    f.phoneNumber = p.phoneNumber;
    f.userName = p.userName;
    f.domain = p.domain;
    f.passwordStored = stored && !p.password.empty();
    // p.password goes out of scope here: it is never shown.
    return f;
}

std::string AccountManager::entryFormError(const EntryForm& f, bool isNew) const {
    if (trim(f.name).empty()) return "Tastati numele contului.";
    // An account that has no number (NetworkManager's PPPoE) is made and
    // edited without one, where the line knows such accounts.
    const bool numberless = [&] {
        if (isNew) return ras_.makesNumberlessEntries();
        ras::DialParams p;
        bool stored = false;
        // For an existing account the stored entry decides, not the form: clearing the number of
        // an account that has one is refused, and so is an empty number when the entry cannot be
        // read.
        return ras_.getDialParams(f.name, p, stored) == 0 && p.phoneNumber.empty();
    }();
    if (trim(f.phoneNumber).empty() && !numberless) return "Tastati numarul de telefon.";
    // The limits are compared with bytes, not characters, so a letter that takes two bytes in
    // UTF-8 counts twice.
    if (f.name.size() > ras::kMaxEntryName) return "Numele contului este prea lung.";
    if (f.phoneNumber.size() > ras::kMaxPhoneNumber) return "Numarul de telefon este prea lung.";
    if (f.userName.size() > ras::kMaxUserName) return "Numele de utilizator este prea lung.";
    if (f.password.size() > ras::kMaxPassword) return "Parola este prea lunga.";
    if (isNew) return nameRefusal(f.name);
    return {};
}

std::string AccountManager::nameRefusal(const std::string& name) const {
    if (trim(name).empty()) return "Tastati numele contului.";
    const int v = ras_.validateEntryName(name);
    if (v == ras::err::kAlreadyExists) return "Exista deja un cont cu numele " + name + ".";
    if (v != 0) return "Numele " + name + " nu poate fi dat unui cont.";
    return {};
}

namespace {

ras::EntryProperties toEntry(const EntryForm& f) {
    ras::EntryProperties e;
    e.name = f.name;
    e.phoneNumber = f.phoneNumber;
    e.userName = f.userName;
    e.password = f.password;
    e.domain = f.domain;
    return e;
}

}  // namespace

std::string AccountManager::newAccount(const std::optional<EntryForm>& form) {
    // A cancelled form is passed on as nothing, so the other overload still does its rebuild.
    return newAccount(form ? std::optional(toEntry(*form)) : std::nullopt);
}

std::string AccountManager::editAccount(const std::optional<EntryForm>& form) {
    return editAccount(form ? std::optional(toEntry(*form)) : std::nullopt);
}

std::string AccountManager::deleteAccount() {
    int rc = 0;
    if (view_.selected >= 0) {
        const std::string name = accountName(view_.selected);
        // Read before the removal, since it is needed again if the phonebook refuses.
        const std::string kept = settings_.get(SettingsStore::kConturi, name);
        settings_.remove(SettingsStore::kConturi, name);
        rc = ras_.deleteEntry(name);
        // A refused deletion keeps the account, and its tariff with it.
        if (rc == ras::err::kAccessDenied) settings_.set(SettingsStore::kConturi, name, kept);
    }
    dunshow();
    return lineRefusal(rc);
}

std::string AccountManager::renameAccount(const InputBox& ask) {
    if (view_.selected < 0) {
        dunshow();
        return {};
    }
    const std::string oldName = accountName(view_.selected);
    const std::string kept = settings_.get(SettingsStore::kConturi, oldName);
    // From here on the binding exists only in `kept`, so each way out has to store it again: under
    // the old name after a cancel or refusal, under the new one after a rename.
    settings_.remove(SettingsStore::kConturi, oldName);
    const std::optional<std::string> answer =
        ask ? ask("Dialup", "Tasteaza noul nume pentru  " + oldName) : std::nullopt;
    if (!answer || answer->empty()) {
        settings_.set(SettingsStore::kConturi, oldName, kept);
        return {};
    }
    const std::string& newName = *answer;
    // A refused name used to leave the account as it was without a word, so
    // the user could not tell a taken name from a rename that never ran.
    std::string refusal = nameRefusal(newName);
    if (refusal.empty()) {
        if (const int rc = ras_.renameEntry(oldName, newName); rc != 0) {
            refusal = lineRefusal(rc);
            if (refusal.empty()) refusal = "Contul " + oldName + " nu a putut fi redenumit.";
        }
    }
    // This has to come before dunshow, which would find the renamed account without a binding and
    // give it the default tariff.
    settings_.set(SettingsStore::kConturi, refusal.empty() ? newName : oldName, kept);
    dunshow();
    return refusal;
}

}  // namespace zelvori
