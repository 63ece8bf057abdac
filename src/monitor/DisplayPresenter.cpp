/*
 * Builds the label texts, colours and tool tips from a DisplayFigures passed in on each call, and
 * flips the modes that decide which figure a label shows. The modes are the only state kept: they
 * are read from the store at construction or on reload, and each toggle writes its change back.
 * Amounts pass through style(), so a currency switch reaches them the next time they are built;
 * only the tray tip's cost of today stays in lei. Today's time comes from todayPlusSession for the
 * strip, the status panel and the mini window alike.
 */
#include "monitor/DisplayPresenter.h"

#include "common/Text.h"
#include "tariff/Duration.h"

namespace zelvori {

DisplayModes DisplayModes::load(const SettingsStore& store) {
    DisplayModes m;
    // Only exactly 1 selects the session's cost, while "showtotaltime" takes every nonzero number
    // as on: a stored 2 means today's cost here but today's time there.
    m.sessionCost = store.number(SettingsStore::kStartup, "displaytipe") == 1.0;
    m.totalTime = store.number(SettingsStore::kStartup, "showtotaltime") != 0.0;
    // Any text other than "lei" selects euro, "$" and an empty value included.
    m.showLei = store.startup("state") == "lei";
    m.miniSession = store.number(SettingsStore::kStartup, "displaytipemic") == 1.0;
    return m;
}

AmountStyle DisplayPresenter::style(const DisplayFigures& f) const {
    return AmountStyle{f.euroTariff, modes_.showLei, f.rate};
}

std::string DisplayPresenter::todayPlusSession(const DisplayFigures& f) const {
    return clockText(durationSeconds(difff(f.todayTimeText, f.sessionTimeText)));
}

LabelLook DisplayPresenter::costLabel(const DisplayFigures& f) const {
    // todaySum does not contain the running session, so today's cost has to add it. With 3000 for
    // today and 500 for the session, this mode shows 500 and the other 3500.
    if (modes_.sessionCost) {
        return {amountText(f.sessionSum, style(f)), kSessionCost, "Costul sesiunii curente"};
    }
    return {amountText(f.todaySum + f.sessionSum, style(f)), kWhite, "Costul total astazi"};
}

LabelLook DisplayPresenter::timeLabel(const DisplayFigures& f,
                                      std::string_view currentCaption) const {
    // The caller passes the label's present text, so a refresh during a dial does not wipe the
    // caption. Colour and tool tip still follow the mode.
    const bool keep = currentCaption == kConnecting;
    if (modes_.totalTime) {
        return {keep ? std::string(currentCaption) : todayPlusSession(f), kWhite,
                "Timpul total astazi"};
    }
    // The stopwatch runs from the session start, before the connection is
    // confirmed, and so does its time on the label.
    const bool timed = f.lineConnected || f.sessionRunning;
    std::string text =
        timed ? clockText(durationSeconds(f.sessionTimeText)) : std::string(kNotConnected);
    // Set last, so the dial caption wins even when the stopwatch is already running.
    if (keep) text = currentCaption;
    return {text, kSessionTime, "Timpul conexiunii curente"};
}

LabelLook DisplayPresenter::monthLabel(const DisplayFigures& f) const {
    std::string text =
        monthlyTotalText(f.monthEuroSum, f.monthLeiSum, f.sessionSum, f.lineConnected, style(f));
    // On the strip the currency sign `Label37` stands right after the month
    // total: with the unit in both, it read "5074 lei lei".
    for (const std::string_view unit : {std::string_view(" lei"), std::string_view(" €")}) {
        // The unit includes its leading blank, so "5074 lei" becomes "5074". size() counts bytes,
        // which removes the euro sign whole. A text with neither unit is left as it is.
        if (text.ends_with(unit)) {
            text.resize(text.size() - unit.size());
            break;
        }
    }
    return {text, kWhite, "Costul total pe acesta luna"};
}

std::optional<std::string> DisplayPresenter::tariffStrip(const DisplayFigures& f) const {
    // Without a slot there is no price to show, and the caller gets no text rather than a zero
    // price.
    if (!f.slot) return std::nullopt;
    return amountText(f.slot->price, style(f)) + "/" + pulseText(f.slot->pulseSeconds);
}

std::string DisplayPresenter::currencyCaption() const {
    return modes_.showLei ? "lei" : "€";
}

StatusPanelTexts DisplayPresenter::statusPanel(const DisplayFigures& f) const {
    StatusPanelTexts t;
    // The name appears as soon as the session runs, but the sums below wait for the line. In
    // between, the panel shows the account beside today's totals without the session.
    t.account = f.sessionRunning ? f.accountName : "Neconectat";
    if (f.lineConnected) {
        t.sum = amountText(f.todaySum + f.sessionSum, style(f));
        t.time = todayPlusSession(f);
    } else {
        t.sum = amountText(f.todaySum, style(f));
        t.time = clockText(durationSeconds(f.todayTimeText));
    }
    if (f.slot) {
        t.interval = amountText(f.slot->price, style(f)) + " la " + pulseText(f.slot->pulseSeconds);
    }
    // The speed is the session's: none is left over once it has ended.
    t.speed = "Viteza:" + formatGeneral(f.sessionRunning ? f.connectionSpeed : 0.0);
    return t;
}

// The text must not be a view into one of the three outputs: hh is overwritten before the minutes
// are read. "7:05:09" gives "07", "05" and "09".
void splitTimeText(std::string_view text, std::string& hh, std::string& mm, std::string& ss) {
    const auto first = text.find(':');
    const std::string_view h = text.substr(0, first);
    // Only short hours are padded: an empty text gives "00", and hours of three digits stay whole.
    hh = h.size() < 2 ? std::string(2 - h.size(), '0') + std::string(h) : std::string(h);
    // Cleared before the early return, so a text without a colon does not leave the previous
    // minutes and seconds behind.
    mm.clear();
    ss.clear();
    if (first == std::string_view::npos) return;
    // Takes at most two characters and does not pad, so "7:5:09" gives the minutes "5". A colon at
    // the very end gives an empty part, since substr accepts a start equal to the size.
    mm = std::string(text.substr(first + 1, 2));
    const auto second = text.find(':', first + 1);
    if (second != std::string_view::npos) ss = std::string(text.substr(second + 1, 2));
}

MiniFigures DisplayPresenter::miniFigures(const DisplayFigures& f, bool session) const {
    MiniFigures m;
    const std::string time = session ? f.sessionTimeText : todayPlusSession(f);
    splitTimeText(time, m.hours, m.minutes, m.seconds);
    if (session) {
        m.cost = amountNumber(f.sessionSum, style(f));
        // With this flag set timeColor is not used, so it is not filled in here.
        m.timeInWindowTextColour = true;
        m.costColor = {255, 128, 0};
        m.timeToolTip = "Timpul sesiunii curente";
        m.costToolTip = "Costul sesiunii curente";
    } else {
        m.cost = amountNumber(f.todaySum + f.sessionSum, style(f));
        m.timeInWindowTextColour = false;
        m.timeColor = {0, 64, 64};
        m.costColor = {224, 224, 224};
        m.timeToolTip = "Timpul de astazi";
        m.costToolTip = "Costul de azi";
    }
    return m;
}

// Counts only bytes that begin a character and cuts just before character n + 1, so a multi-byte
// sign is never split. With n = 3, "5 €x" gives "5 €", which is five bytes. A text of n characters
// or fewer comes back whole.
std::string cutCharacters(std::string_view text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) {  // the first byte of a character
            if (chars == n) return std::string(text.substr(0, i));
            ++chars;
        }
    }
    return std::string(text);
}

std::string DisplayPresenter::trayTip(const DisplayFigures& f) const {
    std::string tip;
    if (f.lineConnected) {
        const double today = f.todaySum + f.sessionSum;
        // In lei whatever the display mode: a euro tariff's sum is converted at the rate, a lei
        // tariff's is written as it stands.
        const std::string lei =
            f.euroTariff ? leiWithVatNumber(today, f.rate) : formatGeneral(today);
        tip = f.sessionTimeText + " Cost Curent:" + amountText(f.sessionSum, style(f)) +
              " Cost astazi:" + lei + " lei";
    } else {
        tip = "Zelvori v2.73 |Total " +
              monthlyTotalText(f.monthEuroSum, f.monthLeiSum, 0.0, false, style(f));
    }
    return cutCharacters(tip, 63);
}

void DisplayPresenter::toggleCostMode() {
    // The mode changes in memory first and is then saved as the "1" or "0" that load() compares
    // with, so a later reload gives the same mode.
    modes_.sessionCost = !modes_.sessionCost;
    store_.setStartup("displaytipe", modes_.sessionCost ? "1" : "0");
}

void DisplayPresenter::toggleTimeMode() {
    modes_.totalTime = !modes_.totalTime;
    store_.setStartup("showtotaltime", modes_.totalTime ? "1" : "0");
}

void DisplayPresenter::switchCurrency(bool euroTariff) {
    // With a lei tariff the second term is true, so the result is lei from either state. Only a
    // euro tariff lets the display flip back to euro.
    modes_.showLei = !modes_.showLei || !euroTariff;
    store_.setStartup("state", modes_.showLei ? "lei" : "$");
}

bool DisplayPresenter::followTariff(bool euroTariff) {
    // Past this check the tariff is in lei and the display in euro, so switchCurrency can only end
    // in lei. A second call with the same tariff returns false and writes nothing.
    if (euroTariff || modes_.showLei) return false;
    switchCurrency(euroTariff);
    return true;
}

void DisplayPresenter::toggleMiniMode() {
    modes_.miniSession = !modes_.miniSession;
    store_.setStartup("displaytipemic", modes_.miniSession ? "1" : "0");
}

}  // namespace zelvori
