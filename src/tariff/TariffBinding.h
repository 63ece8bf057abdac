#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace zelvori {

// The tariff files the program itself knows and refreshes.
constexpr std::string_view kNormalTariff = "$Romtelecom_normal.txt";
constexpr std::string_view kDefaultTariff = "$Romtelecom_ASI.txt";
constexpr std::string_view kArtellineTariff = "$artelline.txt";
constexpr std::string_view kEasyNetTariff = "$EasyNet.txt";
// A name from older versions; accounts bound to it move to the default.
constexpr std::string_view kObsoleteTariff = "Romtelecom_redus.txt";

// The tariff file bound to an account in section "conturi"; the default
// tariff when the binding is empty or missing.
std::string boundTariff(const SettingsStore& store, std::string_view account);

// Binds an account to a tariff file name (no folder). False when the store
// could not be written.
bool bindTariff(SettingsStore& store, std::string_view account, std::string_view fileName);

// Run for each account when the account list is built: an account with no
// binding, or bound to the obsolete name, is bound to the default tariff.
void settleBinding(SettingsStore& store, std::string_view account);

}  // namespace zelvori
