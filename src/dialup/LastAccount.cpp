#include "dialup/LastAccount.h"

#include <algorithm>
#include <charconv>

namespace zelvori {
namespace {

// A place in the list as the old store wrote it: a whole number, "-1" for none.
bool placeOf(const std::string& text, long& place) {
    // A key never written read as 0: the first account.
    if (text.empty()) {
        place = 0;
        return true;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, place);
    return ec == std::errc() && end == last;
}

}  // namespace

bool isListPlace(const std::string& stored) {
    long place = 0;
    return placeOf(stored, place);
}

std::string lastAccountIn(const std::string& stored, const std::vector<std::string>& accounts) {
    if (std::find(accounts.begin(), accounts.end(), stored) != accounts.end()) return stored;
    long place = -1;
    if (!placeOf(stored, place) || place < 0 || place >= static_cast<long>(accounts.size())) {
        return {};
    }
    return accounts[static_cast<std::size_t>(place)];
}

std::string settleLastAccount(std::string& lastAccount, SettingsStore& settings,
                              const std::vector<std::string>& accounts) {
    const std::string name = lastAccountIn(lastAccount, accounts);
    if (!name.empty() && name != lastAccount) {
        lastAccount = name;
        settings.setStartup("last", name);
    }
    return name;
}

}  // namespace zelvori
