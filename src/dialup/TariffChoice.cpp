#include "dialup/TariffChoice.h"

#include "tariff/TariffBinding.h"

namespace zelvori {

void TariffChoice::bind(std::string_view account, std::string_view fileName) {
    // Without an account there is nothing to bind; a failed write is ignored.
    if (!account.empty()) bindTariff(store_, account, fileName);
}

void TariffChoice::chooseNormal(std::string_view account) {
    bind(account, kNormalTariff);
    state_.option = Option::Normal;
    state_.chooserVisible = false;
}

void TariffChoice::chooseSpecial(std::string_view account) {
    bind(account, kDefaultTariff);
    state_.option = Option::Special;
    state_.chooserVisible = false;
}

bool TariffChoice::openChooser(std::string_view account) {
    if (account.empty()) return false;
    state_.option = Option::Other;
    state_.chooserVisible = true;
    state_.filenameVisible = true;
    return true;
}

void TariffChoice::fileClicked(std::string_view account, std::string_view fileName) {
    filenameChanged(account, fileName);
}

void TariffChoice::filenameChanged(std::string_view, std::string_view text) {
    // Bound only on "OK", as the button promises: a click that only looked at
    // a file, or a name half typed, must not reprice the next session.
    state_.filename = std::string(text);
}

void TariffChoice::confirm(std::string_view account, bool fileChosen) {
    if (!fileChosen) {
        // The file name box keeps its text, but for a non-empty account kDefaultTariff replaces
        // whatever filenameChanged bound earlier.
        chooseSpecial(account);
        return;
    }
    state_.chooserVisible = false;
    bind(account, state_.filename);
}

void TariffChoice::clear() {
    state_ = State{};
}

void TariffChoice::showBinding(std::string_view account) {
    // An open chooser stays open, since chooserVisible is not touched here.
    state_.filenameVisible = false;
    const std::string bound = boundTariff(store_, account);
    if (bound == kNormalTariff) {
        state_.option = Option::Normal;
    } else if (bound == kDefaultTariff) {
        state_.option = Option::Special;
    } else {
        // Any name but the two constants counts as a file, so a file named like one of them would
        // show as that option.
        state_.option = Option::Other;
        state_.filename = bound;
        state_.filenameVisible = true;
    }
}

}  // namespace zelvori
