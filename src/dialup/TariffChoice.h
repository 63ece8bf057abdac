#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace zelvori {

// The tariff options of the account panel: which of "Normal", "tarif ASI" and
// "Altul.." is chosen for the selected account, the file chooser and the file
// name box. "Normal" and "tarif ASI" are written to the account's binding at
// once; a file of "Altul.." when "OK" is clicked.
class TariffChoice {
public:
    static constexpr std::string_view kFilenamePrompt = "numele fisierului";

    enum class Option { None, Normal, Special, Other };
    struct State {
        Option option = Option::None;
        bool chooserVisible = false;   // Picture2 with the file list
        bool filenameVisible = false;  // the file name box
        std::string filename = std::string(kFilenamePrompt);
    };

    explicit TariffChoice(SettingsStore& store) : store_(store) {}

    const State& state() const { return state_; }

    // The options "Normal" and "tarif ASI": bind and close the chooser. The
    // caller then selects the account again so that its tariff is reloaded.
    void chooseNormal(std::string_view account);
    void chooseSpecial(std::string_view account);
    // "Altul..": opens the chooser; false (nothing shown) without an account.
    bool openChooser(std::string_view account);
    // A file of the list was clicked: its name goes into the file name box,
    // unbound until "OK".
    void fileClicked(std::string_view account, std::string_view fileName);
    // The file name box changed (typed or filled from the list): kept for "OK".
    void filenameChanged(std::string_view account, std::string_view text);
    // "OK": without a file chosen in the list it acts as "tarif ASI";
    // otherwise closes the chooser and binds the file name box's text. Either
    // way the caller then selects the account again, as for the other options,
    // so that the prices shown are the new file's.
    void confirm(std::string_view account, bool fileChosen);
    // No account is selected (after one was deleted): no option, nothing shown.
    void clear();
    // After an account was selected: the options as its binding stands.
    void showBinding(std::string_view account);

private:
    void bind(std::string_view account, std::string_view fileName);

    SettingsStore& store_;
    State state_;
};

}  // namespace zelvori
