/*
 * Turns what the user enters in the options panel into "Startup" settings and back into box text.
 * Amounts are stored in euro without VAT but typed and shown in lei with it, so they go in through
 * euroFromLei and come out through storedLei, both at the rate the caller passes. The enter
 * functions tidy the typed text, store the euro and return what the box shows; the box text
 * functions rebuild that from the store. Nothing is remembered here between calls.
 */
#include "monitor/WarningOptions.h"

#include <charconv>
#include <cmath>

#include "common/Text.h"
#include "tariff/AmountText.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
// The boxes take at most 7 characters; a limit above this many lei is none.
constexpr std::size_t kBoxChars = 7;
constexpr double kLimitCeilingLei = 10'000'000;

// A decimal number as the store keeps numbers (no exponent), with 15
// significant digits: an amount of a few old lei in euro, 0.000102..., keeps
// every digit the lei need.
std::string plainDecimal(double v) {
    // Zero has no logarithm, and infinity and NaN have no decimal digits, so all of them are
    // written as 0.
    if (!std::isfinite(v) || v == 0.0) return "0";
    // The place of the first digit sets the decimals: 0.000102 gives magnitude -4 and 18 decimals,
    // 5.88 gives 0 and 14.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::max(0, 14 - magnitude);
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    // From 1e14 up there are no decimals and no point; the trailing zeros then belong to the
    // number and must stay.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// x cut to the lei shown at this rate: whole lei, or bani under 100 lei per
// euro. The stored euro comes back from lei a hair's breadth under, so
// 4.9999999999 lei are still 5.
double cutToShownLei(double lei, double rate) {
    const double unit = leiToTheBan(rate) ? 100.0 : 1.0;
    const double scaled = lei * unit;
    // The allowance is relative, a billionth of the amount, so it grows with large figures. In
    // bani, 12.347 becomes 1234.7, is cut to 1234 and gives 12.34.
    return std::floor(scaled + std::fabs(scaled) * 1e-9) / unit;
}

double storedLei(const SettingsStore& store, std::string_view key, double rate) {
    return store.number(S, key) * kVat * rate;
}

}  // namespace

WarningOptions readWarningOptions(const SettingsStore& store) {
    WarningOptions o;
    o.on = store.flag(S, "notificare");
    // Only "vizuala" decides here; "audio" is written by setWarningMode but not consulted.
    o.mode = store.flag(S, "vizuala") ? WarningMode::Popup : WarningMode::Sound;
    const std::string tip = store.get(S, "tip");
    o.kind = tip == "lasuma"         ? WarningKind::Step
             : tip == "lasumatotala" ? WarningKind::MonthLimit
                                     : WarningKind::None;
    if (const std::string step = store.get(S, "lasuma"); !trim(step).empty())
        o.stepEuro = Val(step);
    o.limitEuro = store.number(S, "lasumatotala");
    return o;
}

void setWarningsOn(SettingsStore& store, bool on) {
    store.set(S, "notificare", on ? "true" : "false");
}

void setWarningMode(SettingsStore& store, WarningMode mode) {
    store.set(S, "audio", mode == WarningMode::Sound ? "true" : "false");
    store.set(S, "vizuala", mode == WarningMode::Popup ? "true" : "false");
}

void setWarningKind(SettingsStore& store, WarningKind kind) {
    // None has no "tip" text to write, so the stored kind stays.
    if (kind == WarningKind::None) return;
    store.set(S, "tip", kind == WarningKind::Step ? "lasuma" : "lasumatotala");
}

std::optional<double> euroFromLei(double lei, double rate) {
    // The negated test also turns NaN away, and an infinite rate would make any amount 0 euro.
    // With a rate of 5, 5.95 lei are 5 without VAT and so 1 euro.
    if (!(rate > 0) || !std::isfinite(rate)) return std::nullopt;
    return lei * 100.0 / 119.0 / rate;
}

double pulsePriceLei(double price, bool euroTariff, double rate) {
    return euroTariff ? price * kVat * rate : price;
}

std::string stepBoxText(const SettingsStore& store, double rate) {
    return leiFigureText(cutToShownLei(storedLei(store, "lasuma", rate), rate), rate);
}

std::string enterStep(SettingsStore& store, std::string_view text, double rate,
                      double pulsePriceLei) {
    std::string box(trim(text));
    // Only a value of exactly 0 is replaced: "-5" passes this test and becomes 0 further down.
    if (box.empty() || Val(box) == 0.0)
        box = leiFigureText(cutToShownLei(pulsePriceLei, rate), rate);
    // The cut comes before the value is read and covers the filled-in price too: "12345678" counts
    // as 1234567 lei.
    if (box.size() > kBoxChars) box.resize(kBoxChars);
    const double lei = std::max(0.0, Val(box));
    // Without a usable rate the earlier step stays stored, though the box shows the new lei.
    if (const auto euro = euroFromLei(lei, rate)) store.set(S, "lasuma", plainDecimal(*euro));
    return formatGeneral(lei);
}

std::string limitBoxText(const SettingsStore& store, double rate) {
    return leiNumber(storedLei(store, "lasumatotala", rate), rate);
}

std::string enterLimit(SettingsStore& store, std::string_view text, double rate) {
    // An empty box reads 0.
    double lei = std::max(0.0, Val(trim(text)));
    // Too high a limit is dropped, not lowered to the ceiling; exactly 10000000 is kept.
    if (lei > kLimitCeilingLei) lei = 0.0;
    if (const auto euro = euroFromLei(lei, rate)) store.set(S, "lasumatotala", plainDecimal(*euro));
    return formatGeneral(lei);
}

std::string_view soundKey(SoundChoice choice) {
    switch (choice) {
        case SoundChoice::Alert:
            return "sunet";
        case SoundChoice::Connect:
            return "soundconnect";
        case SoundChoice::Disconnect:
            return "sounddisconnect";
    }
    return "sunet";
}

std::filesystem::path defaultSound(SoundChoice choice, const std::filesystem::path& installDir) {
    switch (choice) {
        case SoundChoice::Alert:
            return installDir / "alerta.mp3";
        case SoundChoice::Connect:
            return installDir / "connect.wav";
        case SoundChoice::Disconnect:
            return installDir / "disconnect.wav";
    }
    return {};
}

std::string soundFile(const SettingsStore& store, SoundChoice choice) {
    return store.get(S, soundKey(choice));
}

void chooseSound(SettingsStore& store, SoundChoice choice, const std::string& chosen,
                 const std::filesystem::path& installDir) {
    store.set(S, soundKey(choice),
              chosen.empty() ? defaultSound(choice, installDir).string() : chosen);
}

void setSessionSoundOn(SettingsStore& store, SoundChoice choice, bool on,
                       const std::filesystem::path& installDir) {
    if (!on) {
        // This also forgets a chosen file, so ticking again later brings back the delivered one.
        store.set(S, soundKey(choice), "");
        return;
    }
    if (soundFile(store, choice).empty())
        store.set(S, soundKey(choice), defaultSound(choice, installDir).string());
}

}  // namespace zelvori
