#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ProcessLauncher.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What each control of the options panel shows, read from the settings as
// the two settings loads (regini and optionini) set them.
struct OptionValues {
    // General.
    std::string dolar;     // the rate as stored
    std::string text1;     // the billing start day's number
    bool check6 = false;   // "all" is "false": the invoice button opens this month
    bool check1 = false;   // "remember"
    bool check11 = false;  // "autoupdate"
    // StartUP.
    bool showOnConnect = false;  // "showonconect"
    bool option6 = false;        // "startminimize": the mini window, else only the icon
    bool check3 = false;         // "startexplorer"
    bool check5 = false;         // "onstart"
    // Conectare.
    bool check4 = false;   // "direct"
    bool check8 = false;   // "autodial"
    bool check13 = false;  // "cc"
    bool check10 = false;  // "modemspeed"
    // Online.
    std::string text2;               // "pingadress"
    bool notificationCheck = false;  // "notificare"
    bool vizuala = false;            // "vizuala": the pop-up, else `audio`, a sound
    bool option1 = true;             // "tip" is "lasuma", else `Option2`
    std::string lafiecare;           // the step box `lafiecare_check`, lei
    std::string text4;               // the month limit box, lei
    // Interfata.
    bool cntdown = false;  // "showtotalsum" is not 0
    bool ontop = false;    // "stayontop"
    bool total = false;    // "showtotal": the clock CLOCKU
    bool check2 = false;   // a connect sound is chosen
    bool check7 = false;   // a disconnect sound is chosen
    bool check12 = false;  // "transparent"
    int slider1 = 50;      // "niv transparenta", kept within the slider's range
};

OptionValues readOptionValues(const SettingsStore& store);

// The transparency slider: its range, and the window opacity (0-255) of a position.
inline constexpr int kSliderMin = 50;
inline constexpr int kSliderMax = 250;
inline constexpr int opacityOfSlider(int position) {
    return 300 - position;
}

// The billing start day box: a day from 1 to 31 written in digits stands;
// anything else becomes "1".
std::string billingDayText(std::string_view typed);

// The rate box: the rate to keep, or why the text cannot be one. A comma is
// the decimal point Romanians write; `text` is the rate with a point, as the
// key "dolar" keeps it for every reader of the number at its start.
struct RateBoxReading {
    bool accepted = false;
    std::string problem;
    std::string text;
};
RateBoxReading readRateBox(std::string_view typed);

// The clock button `synk`: Tempryn from the installation folder, with no
// arguments. False when it could not be started.
inline constexpr std::string_view kClockSyncProgram = "Tempryn";
bool startClockSync(ProcessLauncher& launcher, const std::filesystem::path& installFolder);

// The autostart entry of "start with the desktop" (`Check5`): the program
// from its installation folder with the argument "start".
inline constexpr std::string_view kAutostartName = "zelvori";
std::filesystem::path zelvoriProgramFile(const std::filesystem::path& installFolder);

}  // namespace zelvori
