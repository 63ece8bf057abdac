#include "dialup/AccountManager.h"

namespace zelvori {

void AccountManager::fillList() {
    view_.combo.clear();
    view_.selected = -1;
    std::vector<std::string> names;
    if (ras_.enumEntries(names) != 0) return;
    if (names.size() > kMaxAccounts) names.resize(kMaxAccounts);
    view_.combo = std::move(names);
}

void AccountManager::refill() { fillList(); }

void AccountManager::dunshow() {
    fillList();
    for (const auto& name : view_.combo) {
        const std::string b = settings_.get(SettingsStore::kConturi, name);
        if (b.empty() || b == kObsoleteTariff) settings_.set(SettingsStore::kConturi, name, kDefaultTariff);
    }
    view_.panelVisible = true;
    view_.tariffOptionsEnabled = false;
    view_.windowHeightTwips = DialUpView::kPanelHeightTwips;
}

void AccountManager::firstdunshow() {
    fillList();
    for (const auto& name : view_.combo) settings_.set(SettingsStore::kConturi, name, kDefaultTariff);
}

void AccountManager::hidePanel() { view_.panelVisible = false; }

void AccountManager::select(int index) {
    view_.selected = (index >= 0 && index < static_cast<int>(view_.combo.size())) ? index : -1;
}

std::string AccountManager::accountName(int index) const {
    if (index < 0 || index >= static_cast<int>(view_.combo.size())) return {};
    return view_.combo[static_cast<std::size_t>(index)];
}

std::string AccountManager::binding(const std::string& account) const {
    return settings_.get(SettingsStore::kConturi, account);
}

void AccountManager::newAccount(const std::optional<ras::EntryProperties>& entry) {
    if (entry) ras_.createEntry(*entry);
    dunshow();
}

void AccountManager::editAccount(const std::optional<ras::EntryProperties>& entry) {
    if (view_.selected < 0 || !entry) return;
    ras::EntryProperties e = *entry;
    e.name = accountName(view_.selected);
    ras_.editEntry(e);
}

void AccountManager::deleteAccount() {
    if (view_.selected >= 0) {
        const std::string name = accountName(view_.selected);
        settings_.remove(SettingsStore::kConturi, name);
        ras_.deleteEntry(name);
    }
    view_.infknt.clear();
    dunshow();
}

void AccountManager::renameAccount(const InputBox& ask) {
    if (view_.selected < 0) {
        dunshow();
        return;
    }
    const std::string oldName = accountName(view_.selected);
    const std::string kept = settings_.get(SettingsStore::kConturi, oldName);
    settings_.remove(SettingsStore::kConturi, oldName);
    const std::optional<std::string> answer =
        ask ? ask("Dialup", "Tasteaza noul nume pentru  " + oldName) : std::nullopt;
    if (!answer || answer->empty()) {
        settings_.set(SettingsStore::kConturi, oldName, kept);
        return;
    }
    const std::string& newName = *answer;
    if (ras_.validateEntryName(newName) != 0) {
        settings_.set(SettingsStore::kConturi, oldName, kept);
    } else if (ras_.renameEntry(oldName, newName) == 0) {
        settings_.set(SettingsStore::kConturi, newName, kept);
    } else {
        settings_.set(SettingsStore::kConturi, oldName, kept);
    }
    dunshow();
}

}  // namespace zelvori
