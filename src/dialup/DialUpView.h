#pragma once

#include <string>
#include <vector>

namespace zelvori {

// What the dial-up controls show; the widgets render it.
struct DialUpView {
    // The dial status line `Label26`.
    std::string label26;
    // What the program must tell the user at once (a line or the settings
    // that could not be saved); `Label26` shows it while it has no dial status.
    std::string notice;
    // The main label `display`: caption, position in pixels of the designed
    // strip, font size in points (the strip scales both to its own).
    std::string display = "NECONECTAT";
    int displayLeft = 136;
    int displayTop = 10;
    int displayFontPt = 16;
    // Tooltip of the connect image `conect`; empty until first set.
    std::string conectTooltip;

    // The account panel `dun`; the strip opens below itself while it shows.
    bool panelVisible = false;
    std::vector<std::string> combo;  // account names, in phonebook order
    int selected = -1;               // -1: nothing selected
    bool tariffOptionsEnabled = false;

    // The option check boxes of the options panel's connect page, as the
    // dialer has them (it ticks `Check8` and `Check13` itself).
    bool check4 = false;   // "direct"
    bool check8 = false;   // "autodial"
    bool check13 = false;  // "cc"
};

}  // namespace zelvori
