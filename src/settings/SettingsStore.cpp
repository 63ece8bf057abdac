/*
 * Turns section and key names into registry paths under HKEY_CURRENT_USER and presents what is
 * stored there as text. The typed readers flag, boolean and number all go through get, so they
 * share its rule that a missing value reads as empty text.
 */
#include "settings/SettingsStore.h"

#include <variant>

#include "common/Text.h"

namespace zelvori {

// "Startup" becomes the application's key, one backslash, then "Startup".
std::string SettingsStore::sectionPath(std::string_view section) {
    std::string p(kAppKey);
    p += '\\';
    p += section;
    return p;
}

std::string SettingsStore::get(std::string_view section, std::string_view key) const {
    const auto v = reg_.value(RegRoot::HKEY_CURRENT_USER, sectionPath(section), key);
    if (!v) return {};
    // A value stored as a 32-bit number is given in decimal. Any other kind reads as empty, just
    // like a missing key; has tells the two apart.
    if (const auto* text = std::get_if<std::string>(&*v)) return *text;
    if (const auto* num = std::get_if<std::uint32_t>(&*v)) return std::to_string(*num);
    return {};
}

bool SettingsStore::set(std::string_view section, std::string_view key, std::string_view text) {
    return reg_.setValue(RegRoot::HKEY_CURRENT_USER, sectionPath(section), key, std::string(text));
}

// Takes the registry's last error at the time of the call, so ask right after the failed write.
std::string SettingsStore::notSavedText() const {
    std::string text = "Setarile nu au putut fi salvate: " + reg_.path().string();
    if (!reg_.lastError().empty()) text += ": " + reg_.lastError();
    return text;
}

bool SettingsStore::remove(std::string_view section, std::string_view key) {
    return reg_.deleteValue(RegRoot::HKEY_CURRENT_USER, sectionPath(section), key);
}

bool SettingsStore::removeSection(std::string_view section) {
    return reg_.deleteKey(RegRoot::HKEY_CURRENT_USER, sectionPath(section));
}

bool SettingsStore::has(std::string_view section, std::string_view key) const {
    return reg_.value(RegRoot::HKEY_CURRENT_USER, sectionPath(section), key).has_value();
}

std::vector<std::pair<std::string, std::string>> SettingsStore::list(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& nv : reg_.values(RegRoot::HKEY_CURRENT_USER, sectionPath(section))) {
        if (auto* text = std::get_if<std::string>(&nv.value)) {
            out.emplace_back(std::move(nv.name), std::move(*text));
        } else if (auto* num = std::get_if<std::uint32_t>(&nv.value)) {
            out.emplace_back(std::move(nv.name), std::to_string(*num));
        }
    }
    return out;
}

bool SettingsStore::flag(std::string_view section, std::string_view key) const {
    return get(section, key) == "true";
}

bool SettingsStore::boolean(std::string_view section, std::string_view key) const {
    // Copied into a string at once, since a view into get's temporary would dangle after this
    // statement.
    const std::string text{trim(get(section, key))};
    if (equalsNoCase(text, "true")) return true;
    if (equalsNoCase(text, "false") || text.empty()) return false;
    // "-1" is true; "yes" has no leading number, gives 0 and is false.
    return Val(text) != 0.0;
}

double SettingsStore::number(std::string_view section, std::string_view key) const {
    return Val(get(section, key));
}

}  // namespace zelvori
