#include "monitor/OptionValues.h"

#include <algorithm>

#include "common/Text.h"
#include "monitor/WarningOptions.h"
#include "tariff/EuroRate.h"

namespace zelvori {

namespace {
constexpr std::string_view S = SettingsStore::kStartup;
}

OptionValues readOptionValues(const SettingsStore& store) {
    OptionValues v;
    v.dolar = store.startup("dolar");
    v.text1 = formatGeneral(store.number(S, "theday"));
    // Only the exact text "false" ticks this box; an empty or different value leaves it clear.
    v.check6 = store.startup("all") == "false";
    v.check1 = store.flag(S, "remember");
    v.check11 = store.flag(S, "autoupdate");
    v.showOnConnect = store.flag(S, "showonconect");
    v.option6 = store.flag(S, "startminimize");
    v.check3 = store.flag(S, "startexplorer");
    v.check5 = store.flag(S, "onstart");
    v.check4 = store.flag(S, "direct");
    v.check8 = store.flag(S, "autodial");
    v.check13 = store.boolean(S, "cc");
    v.check10 = store.flag(S, "modemspeed");
    v.text2 = store.startup("pingadress");
    v.notificationCheck = store.flag(S, "notificare");
    const WarningOptions warnings = readWarningOptions(store);
    v.vizuala = warnings.mode == WarningMode::Popup;
    v.option1 = warnings.kind == WarningKind::Step;
    // Both lei boxes below are worked out with this one rate, so they agree with each other.
    const double rate = store.number(S, "dolar");
    v.lafiecare = stepBoxText(store, rate);
    v.text4 = limitBoxText(store, rate);
    // No first-run default: until the user chooses, the strip shows the month as designed.
    v.cntdown = !store.has(S, "showtotalsum") || store.number(S, "showtotalsum") != 0;
    v.ontop = store.flag(S, "stayontop");
    v.total = store.flag(S, "showtotal");
    v.check2 = !store.startup("soundconnect").empty();
    v.check7 = !store.startup("sounddisconnect").empty();
    v.check12 = store.boolean(S, "transparent");
    const double position = store.number(S, "niv transparenta");
    // The fraction is dropped first, then the range applied: 20 becomes 50 and 400 becomes 250.
    // opacityOfSlider turns those ends into 250 and 50, so the window can never become fully
    // invisible.
    v.slider1 = std::clamp(static_cast<int>(position), kSliderMin, kSliderMax);
    return v;
}

std::string billingDayText(std::string_view typed) {
    // The length limit also keeps the sum below at 99 or less, so it cannot overflow.
    if (typed.empty() || typed.size() > 2) return "1";
    int day = 0;
    for (const char c : typed) {
        if (c < '0' || c > '9') return "1";
        day = day * 10 + (c - '0');
    }
    // The text is returned as typed, so "07" keeps its zero, while "0" and "32" become "1".
    return day >= 1 && day <= 31 ? std::string(typed) : "1";
}

RateBoxReading readRateBox(std::string_view typed) {
    std::string pointed(trim(typed));
    const auto comma = pointed.find(',');
    if (comma != std::string::npos && pointed.find_first_of(",.", comma + 1) == std::string::npos &&
        pointed.find('.') == std::string::npos) {
        pointed[comma] = '.';
    }
    const RateReading r = readEuroRate(pointed);
    // A rate of 0 would price every figure in lei at nothing, as no rate does.
    if (r.rate && *r.rate > 0) return {true, {}, pointed};
    if (pointed.empty()) return {false, "Cursul lipseste.", {}};
    if (r.rate || (r.problem.find("negative") != std::string::npos) ||
        (r.problem.find("below") != std::string::npos) ||
        (r.problem.find("beyond") != std::string::npos)) {
        return {false, "Cursul trebuie sa fie mai mare decat 0 si mai mic decat 100000 lei.", {}};
    }
    return {false, "\"" + std::string(trim(typed)) + "\" nu este un numar.", {}};
}

bool startClockSync(ProcessLauncher& launcher, const std::filesystem::path& installFolder) {
    const std::filesystem::path program = installFolder / kClockSyncProgram;
    // Its words to the user are boxes on the desktop, or lines on our error stream.
    return launcher.start({program.string()}).started;
}

std::filesystem::path zelvoriProgramFile(const std::filesystem::path& installFolder) {
    return installFolder / "Zelvori";
}

}  // namespace zelvori
