#pragma once

#include <optional>
#include <string>

#include "settings/SettingsStore.h"
#include "tariff/AmountText.h"
#include "values/DisplayFigures.h"

namespace zelvori {

// What the cost and time figures show; each is saved the moment it changes.
struct DisplayModes {
    bool sessionCost = true;  // "displaytipe" 1: the session's cost, 0: today's
    bool totalTime = false;   // "showtotaltime" not 0: today's time
    bool showLei = false;     // "state" "lei", else euro ("$")
    bool miniSession = true;  // "displaytipemic" 1: session figures in the mini window

    static DisplayModes load(const SettingsStore& store);
};

struct StatusPanelTexts {
    std::string account;                  // Label29
    std::string sum;                      // totsum
    std::string time;                     // tottime
    std::optional<std::string> interval;  // status_interval, none without a slot
    std::string speed;                    // Label27
};

struct MiniFigures {
    std::string hours, minutes, seconds;
    std::string cost;
    bool timeInWindowTextColour = true;  // else timeColor
    Rgb timeColor;
    Rgb costColor;
    std::string timeToolTip;
    std::string costToolTip;
};

// Turns the totals into the texts, colours and tool tips of the strip, the
// statistics pop-up, the mini window and the tray tip, and switches the modes.
class DisplayPresenter {
public:
    static constexpr std::string_view kNotConnected = "NECONECTAT";
    static constexpr std::string_view kConnecting = "Se conecteaza";
    static constexpr Rgb kWhite{255, 255, 255};
    static constexpr Rgb kSessionCost{0, 192, 0};
    static constexpr Rgb kSessionTime{192, 255, 192};

    explicit DisplayPresenter(SettingsStore& store)
        : store_(store), modes_(DisplayModes::load(store)) {}

    const DisplayModes& modes() const { return modes_; }
    void reload() { modes_ = DisplayModes::load(store_); }
    AmountStyle style(const DisplayFigures& f) const;

    LabelLook costLabel(const DisplayFigures& f) const;  // displaymoney
    // display; a caption "Se conecteaza" is kept while a dial is under way.
    LabelLook timeLabel(const DisplayFigures& f, std::string_view currentCaption) const;
    // totalsumu: the month total's number; its unit is the currency sign
    // `Label37` beside it.
    LabelLook monthLabel(const DisplayFigures& f) const;
    std::optional<std::string> tariffStrip(const DisplayFigures& f) const;  // ramas
    std::string currencyCaption() const;                                    // Label37
    StatusPanelTexts statusPanel(const DisplayFigures& f) const;
    // displaylabel (session) and displaylabel2 (today).
    MiniFigures miniFigures(const DisplayFigures& f, bool session) const;
    // At most 63 characters.
    std::string trayTip(const DisplayFigures& f) const;

    void toggleCostMode();
    void toggleTimeMode();
    // To lei unless the display is in lei with a euro tariff, which goes to euro.
    void switchCurrency(bool euroTariff);
    void toggleMiniMode();
    // A tariff was loaded: one priced in lei switches a display in euro to
    // lei. True when the display changed.
    bool followTariff(bool euroTariff);

private:
    std::string todayPlusSession(const DisplayFigures& f) const;

    SettingsStore& store_;
    DisplayModes modes_;
};

// "hh", "mm", "ss" of a time text h:mm:ss, as the mini window's labels show it.
void splitTimeText(std::string_view text, std::string& hh, std::string& mm, std::string& ss);
// Cut a text to at most n characters (UTF-8 aware).
std::string cutCharacters(std::string_view text, std::size_t n);

}  // namespace zelvori
