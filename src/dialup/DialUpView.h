#pragma once

#include <string>
#include <vector>

namespace zelvori {

// What the dial-up controls show; the widgets render it.
struct DialUpView {
    static constexpr int kWindowHeightTwips = 735;
    static constexpr int kPanelHeightTwips = 2820;

    // The dial status line `Label26`.
    std::string label26;
    // The main label `display`: caption, position in pixels, font size in points.
    std::string display = "NECONECTAT";
    int displayLeft = 136;
    int displayTop = 10;
    int displayFontPt = 16;
    // Tooltip of the connect image `conect`.
    std::string conectTooltip;
    int windowHeightTwips = kWindowHeightTwips;

    // The account panel `dun`.
    bool panelVisible = false;
    std::vector<std::string> combo;  // account names, in phonebook order
    int selected = -1;               // -1: nothing selected
    std::string infknt;
    bool tariffOptionsEnabled = false;

    // The option check boxes of the connect page.
    bool check4 = false;   // "direct"
    bool check8 = false;   // "autodial"
    bool check13 = false;  // "cc"
};

}  // namespace zelvori
