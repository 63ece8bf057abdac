#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The version this program answers to when the product site announces one.
inline constexpr std::string_view kRunningVersion = "2.73";

// The product site's description file "update.txt", line by line. Lines 1 to
// 3 hold one field each (a comma ends it; it may be quoted); the rest are
// taken whole.
struct UpdateDescription {
    std::string serial;       // line 1
    std::string webpage;      // line 2
    std::string rate;         // line 3: lei per euro
    std::string versionLine;  // line 4: "yes", the version in 4-8, the download address from 9
    std::string programLine;  // line 5: "yes", then the text from 5
    std::string newsLine;     // line 6: "yes", "*" and ddmmyyyy when dated
    std::vector<std::string> news;  // line 7 to the end
};

// Reads the description; lines may end with LF, CR LF or CR. Never fails:
// what is missing reads empty.
UpdateDescription readUpdateDescription(std::string_view text);

// What the window `msg` shows for a description.
struct UpdateNotices {
    bool newVersion = false;
    std::string textul1 = "Nu";
    // The address "DOWNLOAD" opens; empty: the button is hidden.
    std::string downloadAddress;
    bool newProgram = false;
    std::string textul2 = "Nu";
    bool news = false;
    std::string text1 = "Nu";

    bool anyPositive() const { return newVersion || newProgram || news; }
};

struct UpdateAnalysis {
    // The serial was greater than "last update": the description was acted on.
    bool actedOn = false;
    // The rate written to "dolar", when one was.
    std::optional<std::string> newRate;
    UpdateNotices notices;
    // `msg` is shown: acted on, with at least one notice positive.
    bool showWindow = false;
    // What was refused, one line each, for the error stream.
    std::vector<std::string> problems;
};

// Acts on a description once: a serial not greater than "last update" changes
// nothing. Otherwise the serial goes to "last update", an http(s) web-page
// address to "webpage", a positive rate to "dolar", and the three notices are
// worked out against `today` and `runningVersion`.
UpdateAnalysis analyzeUpdate(const UpdateDescription& description, SettingsStore& store,
                             const LocalDateTime& today,
                             std::string_view runningVersion = kRunningVersion);

// True for an address a browser may be given: "http://" or "https://" and a host.
bool isWebAddress(std::string_view address);

}  // namespace zelvori
