#pragma once

#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace zelvori {

// The last-used account is remembered by its name in "last", so that an
// account deleted or added before it in the list does not turn the next dial
// to another account. A store written before held the account's place in
// the list: such a number still stands for the account at that place, and is
// replaced by its name the first time it is read with that account there.

// The account of `accounts` that the stored text stands for: the one of that
// name, else (the old form, where a key never written stood for the first
// and "-1" for none) the one at that place; empty when none.
std::string lastAccountIn(const std::string& stored, const std::vector<std::string>& accounts);

// Whether the stored text is a place in the list, as an old store wrote it.
bool isListPlace(const std::string& stored);

// lastAccountIn, with an old place read once: `lastAccount` and "last" then
// hold the account's name.
std::string settleLastAccount(std::string& lastAccount, SettingsStore& settings,
                              const std::vector<std::string>& accounts);

}  // namespace zelvori
