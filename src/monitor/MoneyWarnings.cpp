#include "monitor/MoneyWarnings.h"

#include <cmath>
#include <optional>

#include "common/Text.h"
#include "tariff/AmountText.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;

// a >= b for amounts summed from prices of four decimals: the last bits of
// a binary sum do not decide.
bool reached(double a, double b) {
    return a >= b - std::fabs(b) * 1e-9;
}

// Lei shown for an amount of the tariff's currency, cut to the lei shown at
// this rate (the step warning names the amount reached, not one above it).
std::string reachedLeiText(double amount, bool euroTariff, double rate) {
    const double lei = euroTariff ? amount * kVat * rate : amount;
    const double unit = leiToTheBan(rate) ? 100.0 : 1.0;
    const double scaled = lei * unit;
    return leiFigureText(std::floor(scaled + std::fabs(scaled) * 1e-9) / unit, rate);
}

}  // namespace

MoneyWarnings::MoneyWarnings(const SettingsStore& store, Session& session, SoundPlayer& sounds,
                             WarningView& view, DesktopNotifier* desktop)
    : store_(store), session_(session), sounds_(sounds), view_(view), desktop_(desktop) {}

void MoneyWarnings::sessionStarted(const std::string&) {
    // A new session is measured from its own start, not from the amount the
    // last one warned at.
    lastStepAmount_ = 0.0;
    stepWarned_ = false;
    countStepsFromTheStart();
}

double MoneyWarnings::stepAmount(const WarningOptions& o, bool euroTariff, double rate) const {
    // The step is kept in euro; a lei tariff counts its pulses in lei.
    const double step = euroTariff ? *o.stepEuro : *o.stepEuro * kVat * rate;
    // No step: every pulse warns.
    return step > 0 ? step : session_.pulsePriceInForce();
}

void MoneyWarnings::countStepsFromTheStart() {
    // A session started again after a restart, or taken over long after its
    // call began, has paid many pulses at once. The steps its earlier pulses
    // reached were warned of by the program that timed them (or are long
    // past): the accumulator keeps only what the pulses since the last of
    // those steps cost, so that the next warning names the next step counted
    // from the session's real start, not the whole sum at once. The pulse
    // now begun is the one this session may still warn of.
    if (!store_.flag(S, "notificare")) return;
    const WarningOptions o = readWarningOptions(store_);
    if (o.kind != WarningKind::Step || !o.stepEuro) return;
    const double step = stepAmount(o, session_.euroTariff(), store_.number(S, "dolar"));
    if (!(step > 0)) return;
    double sinceStep = 0.0;
    std::optional<double> current;
    session_.forEachPulsePaid([&](double price) {
        if (current) {
            sinceStep += *current;
            if (reached(sinceStep, step)) sinceStep = 0.0;
        }
        current = price;
    });
    if (current) session_.setNotificationAccumulator(sinceStep + *current);
}

void MoneyWarnings::costSecond(const Cost& cost) {
    if (cost.sessionSum > lastStepAmount_) stepWarned_ = false;
    // Off, the second costs one read of the store.
    if (!store_.flag(S, "notificare")) return;
    const WarningOptions o = readWarningOptions(store_);
    const double rate = store_.number(S, "dolar");
    if (o.kind == WarningKind::Step) stepWarning(cost, o, rate);
    if (o.kind == WarningKind::MonthLimit) monthLimitWarning(cost, o, rate);
}

void MoneyWarnings::stepWarning(const Cost& cost, const WarningOptions& o, double rate) {
    if (!o.stepEuro || stepWarned_) return;
    const double step = stepAmount(o, cost.euroTariff, rate);
    if (!reached(session_.notificationAccumulator(), step)) return;

    session_.resetNotificationAccumulator();
    lastStepAmount_ = cost.sessionSum;
    stepWarned_ = true;
    const WarningTexts texts{kStepTitle,
                             reachedLeiText(cost.sessionSum, cost.euroTariff, rate) + " lei"};
    if (o.mode == WarningMode::Popup) {
        view_.showStepWarning(texts);
    } else {
        playAlert();
    }
    tellDesktop(texts);
}

void MoneyWarnings::monthLimitWarning(const Cost& cost, const WarningOptions& o, double rate) {
    if (!session_.sessionRunning()) return;
    // The month's total in euro without VAT, as the limit is kept; lei are
    // turned into euro with the rate (without one they cannot be counted).
    const auto fromLei = [rate](double lei) { return euroFromLei(lei, rate); };
    double total = session_.monthEuroSum();
    if (const auto e = fromLei(session_.monthLeiSum())) total += *e;
    if (cost.euroTariff) {
        total += cost.sessionSum;
    } else if (const auto e = fromLei(cost.sessionSum)) {
        total += *e;
    }
    if (!reached(total, o.limitEuro)) return;

    const WarningTexts texts{kLimitTitle, leiNumber(o.limitEuro * kVat * rate, rate) + " lei "};
    if (o.mode == WarningMode::Popup) {
        if (session_.totalAlertAcknowledged()) return;
        // Each time it comes back (after a dismissal and a pulse) the desktop hears once.
        const bool fresh = !view_.warningShown();
        view_.showLimitWarning(texts);
        if (fresh) tellDesktop(texts);
        return;
    }
    if (session_.totalAlertSoundPlayed()) return;
    playAlert();
    session_.totalAlertSoundWasPlayed();
    tellDesktop(texts);
}

void MoneyWarnings::dismissed() {
    session_.acknowledgeTotalAlert();
}

void MoneyWarnings::playAlert() {
    // Read at each warning: a sound chosen during the session is heard at once.
    const std::string file = soundFile(store_, SoundChoice::Alert);
    if (!file.empty()) sounds_.play(file);
}

void MoneyWarnings::tellDesktop(const WarningTexts& texts) {
    if (!desktop_ || !view_.stripHidden()) return;
    desktop_->notify("Zelvori",
                     std::string(trim(texts.title)) + " " + std::string(trim(texts.amount)));
}

}  // namespace zelvori
