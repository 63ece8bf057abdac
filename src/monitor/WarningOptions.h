#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsStore.h"

namespace zelvori {

// The settings of the money warnings and of the sounds (section "Startup"),
// read and written by the rules of the options panel's controls, so that the
// controls only forward what the user did.

// How a warning reaches the user: "vizuala" "true" is the pop-up, anything
// else a sound. The two keys are always written opposite; a store that has
// both off (the first-run defaults) warns by sound, not at all.
enum class WarningMode { Popup, Sound };
// "tip": "lasuma" each time the session has cost a further step,
// "lasumatotala" once the month's total reaches the limit; anything else
// ("latimp") gives no money warning.
enum class WarningKind { Step, MonthLimit, None };

struct WarningOptions {
    bool on = false;  // "notificare"
    WarningMode mode = WarningMode::Sound;
    WarningKind kind = WarningKind::Step;
    // "lasuma", euro without VAT; none when the key is empty (no step warning).
    // 0 stands for the price of one pulse: every pulse warns.
    std::optional<double> stepEuro;
    double limitEuro = 0.0;  // "lasumatotala", euro without VAT
};
WarningOptions readWarningOptions(const SettingsStore& store);

// `notification_check`, `audio` / `vizuala`, `Option1` / `Option2`.
void setWarningsOn(SettingsStore& store, bool on);
void setWarningMode(SettingsStore& store, WarningMode mode);
void setWarningKind(SettingsStore& store, WarningKind kind);

// Lei with VAT for a euro amount without it, and back: lei = euro x 1.19 x
// rate. Without a rate (0) there is nothing to convert with: none.
std::optional<double> euroFromLei(double lei, double rate);

// One pulse of the interval in force in lei, VAT included, as the step box
// takes it: a euro tariff's price x 1.19 x rate, a lei tariff's as it is.
double pulsePriceLei(double price, bool euroTariff, double rate);

// The step box `lafiecare_check` at start-up: the stored step in lei, cut
// (not rounded) to the lei shown at this rate (whole lei, or bani under 100).
std::string stepBoxText(const SettingsStore& store, double rate);
// The step box changed to `text`: empty or 0 takes the price of one pulse of
// the interval in force (in lei, VAT included); more than 7 characters keep
// their first 7; the box then shows the numeric value, which is stored in
// euro without VAT with the precision the lei need (a step of a few old lei
// is a ten-thousandth of a euro). Returns what the box shows. Without a rate
// nothing is stored.
std::string enterStep(SettingsStore& store, std::string_view text, double rate,
                      double pulsePriceLei);

// The limit box `Text4` at start-up: the stored limit in lei, rounded as lei are shown.
std::string limitBoxText(const SettingsStore& store, double rate);
// The limit box changed: empty reads "0"; the numeric value is shown, and a
// value above 10000000 lei becomes "0" (this box keeps all its characters); stored in euro without
// VAT with the precision the lei need. Returns what the box shows.
std::string enterLimit(SettingsStore& store, std::string_view text, double rate);

// The three chosen sounds.
enum class SoundChoice {
    Alert,       // "sunet", the chooser opened by `Image4`
    Connect,     // "soundconnect", `Check2` and `sndcon`
    Disconnect,  // "sounddisconnect", `Check7` and `snddiscon`
};
std::string_view soundKey(SoundChoice choice);
// The sound delivered in the installation folder for each.
std::filesystem::path defaultSound(SoundChoice choice, const std::filesystem::path& installDir);
// The file stored for it; empty: no sound.
std::string soundFile(const SettingsStore& store, SoundChoice choice);
// "OK" in the sound chooser: the chosen file, or the delivered one when none was chosen.
void chooseSound(SettingsStore& store, SoundChoice choice, const std::string& chosen,
                 const std::filesystem::path& installDir);
// `Check2` / `Check7`: ticked keeps a chosen sound or takes the delivered
// one; cleared stores "" (no sound).
void setSessionSoundOn(SettingsStore& store, SoundChoice choice, bool on,
                       const std::filesystem::path& installDir);

}  // namespace zelvori
