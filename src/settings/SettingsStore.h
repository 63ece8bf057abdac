#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Registry.h"

namespace zelvori {

// The keyed store of text values that Zelvori and Kestrany share: sections of
// the application Halvenic, one text value per key. A value is read when it is
// needed and written the moment it changes; there is no cache, so another
// process's write is seen at the next read.
class SettingsStore {
public:
    static constexpr std::string_view kAppKey = "Software\\VB and VBA Program Settings\\Halvenic";
    static constexpr std::string_view kStartup = "Startup";
    static constexpr std::string_view kCurentConexion = "CurentConexion";
    static constexpr std::string_view kConturi = "conturi";
    static constexpr std::string_view kCursDolar = "Curs Dolar";

    explicit SettingsStore(Registry& registry) : reg_(registry) {}

    // The registry key path of a section, below HKEY_CURRENT_USER.
    static std::string sectionPath(std::string_view section);

    // Empty text when the key is missing.
    std::string get(std::string_view section, std::string_view key) const;
    bool set(std::string_view section, std::string_view key, std::string_view text);
    bool remove(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    bool has(std::string_view section, std::string_view key) const;
    // Key and text of every value of a section, in the order they were first written.
    std::vector<std::pair<std::string, std::string>> list(std::string_view section) const;

    // A flag is on only when its text is exactly "true".
    bool flag(std::string_view section, std::string_view key) const;
    // "cc" and "transparent" are read as booleans: "true" in any case, or a
    // number other than 0.
    bool boolean(std::string_view section, std::string_view key) const;
    // The leading number of the text; 0 when there is none.
    double number(std::string_view section, std::string_view key) const;

    // Shorthands for section "Startup", where most keys live.
    std::string startup(std::string_view key) const { return get(kStartup, key); }
    bool setStartup(std::string_view key, std::string_view text) {
        return set(kStartup, key, text);
    }

    Registry& registry() const { return reg_; }
    // What the user is told when a write failed: where the store is and why.
    std::string notSavedText() const;

private:
    Registry& reg_;
};

}  // namespace zelvori
