#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What the first-run block knows when it runs: the program folder, the time,
// and the session values held in memory (all empty or 0 at start-up).
struct FirstRunContext {
    std::string programFolder;
    LocalDateTime now;
    std::string sessionStartText;
    std::string sessionTimeText;
    double sessionAmount = 0.0;
    double connectionSpeed = 0.0;
    std::string connectionName;
    std::string browserCommand;  // the program that opens "htm" files, may be empty
};

struct DefaultRow {
    int order;
    std::string_view section;
    std::string_view key;
    // Written even when the key is present.
    bool always;
    // No value: the user is asked instead (the billing start day).
    std::optional<std::string> value;
};

constexpr std::string_view kProductWebSite = "https://zelvori.example/";
constexpr std::string_view kDefaultProbeAddress = "https://www.google.com/";
// A typical euro rate in lei; the first run shows it for the user to correct.
constexpr std::string_view kDefaultEuroRate = "5";

// The first-run defaults in the order the block walks them.
std::vector<DefaultRow> firstRunDefaults(const FirstRunContext& ctx);

// Writes every default whose key is missing, and every "always" row. Returns
// the keys that had no value and no default (the caller asks the user).
std::vector<std::string> applyFirstRunDefaults(SettingsStore& store, const FirstRunContext& ctx);

// Writes the default of every key that is missing and leaves every present
// key alone, "always" rows too: a store that lost keys (deleted by hand, or a
// damaged store started afresh) reads as a fresh one would. A key without a
// default stays missing.
void restoreMissingDefaults(SettingsStore& store, const FirstRunContext& ctx);

}  // namespace zelvori
