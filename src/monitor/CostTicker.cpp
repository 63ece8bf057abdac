#include "monitor/CostTicker.h"

#include <algorithm>

#include "tariff/Intervals.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffLoader.h"

namespace zelvori {

CostTicker::CostTicker(const Clock& clock, ModApiTimer& apiTimers, const SettingsStore& settings,
                       ProgramFolders folders, SessionFlags& flags, CostEvents& events,
                       DialHangUp& dial, const SessionHooks& hooks, const SessionWatchers& watchers)
    : clock_(clock),
      settings_(settings),
      folders_(std::move(folders)),
      hooks_(hooks),
      watchers_(watchers),
      engine_(clock, table_, flags, events, dial),
      apiTimers_(apiTimers),
      boundaryTimer_(apiTimers),
      stopwatchTimer_(apiTimers) {
    // Both run at 1 ms as the program always set them; the engine says when
    // the next tick can matter, so they sleep until then.
    boundaryTimer_.SetInterval(1);
    stopwatchTimer_.SetInterval(1);
    boundaryTimer_.OnTicking = [this] { tickBoundaries(); };
    stopwatchTimer_.OnTicking = [this] { tickStopwatch(); };
    boundaryTimer_.Enable(true);
}

CostTicker::~CostTicker() {
    boundaryTimer_.Enable(false);
    stopwatchTimer_.Enable(false);
    apiTimers_.AlignSeconds(std::nullopt);
}

void CostTicker::loadTariffOf(const std::string& account) {
    const TariffLoadResult r =
        load_tariff(table_, folders_, boundTariff(settings_, account), clock_.localNow());
    if (!r.loaded && hooks_.tariffError) hooks_.tariffError(r.error);
    engine_.updateCurrentInterval();
    if (r.loaded && hooks_.tariffLoaded) hooks_.tariffLoaded(table_.euroTariff());
}

CostTicker::TariffView CostTicker::viewTariffOf(const std::string& account) const {
    TariffTable table;
    const LocalDateTime now = clock_.localNow();
    const TariffLoadResult r = load_tariff(table, folders_, boundTariff(settings_, account), now);
    if (!r.loaded && hooks_.tariffError) hooks_.tariffError(r.error);
    TariffView view;
    view.euroTariff = table.euroTariff();
    IntervalRef inForce;
    findIntervalInForce(table, now, inForce);
    if (const TariffSlot* s = table.slot(inForce.row, inForce.index)) {
        view.slot = TariffSlotInfo{s->price, static_cast<int>(s->pulseSeconds)};
    }
    return view;
}

void CostTicker::startSession(std::optional<std::int64_t> connectionStartUtcMs) {
    engine_.startSession(connectionStartUtcMs);
    apiTimers_.AlignSeconds(engine_.secondsOriginTick());
    // The first boundary is armed now, not at the next look-in.
    armBoundaryTimer();
}

void CostTicker::runStopwatch() {
    engine_.updateIntervalAndResetAlerts();
    stopwatchTimer_.Enable(true);
}

SessionSummary CostTicker::finishSession() {
    apiTimers_.AlignSeconds(std::nullopt);
    return engine_.finishSession();
}

void CostTicker::stopStopwatch() {
    stopwatchTimer_.Enable(false);
}

void CostTicker::disarmHangUp() {
    engine_.disarmHangUp();
    armBoundaryTimer();
}

void CostTicker::clearCost(bool alsoAmount) {
    if (alsoAmount && !engine_.timing()) engine_.finishSession();
}

void CostTicker::tickBoundaries() {
    const std::int64_t boundary = engine_.nextBoundaryTick();
    const std::int64_t paidBefore = engine_.pulses();
    // The pulse is added to the sum first thing in the engine's tick; what
    // follows is the window hearing of it.
    const std::int64_t chargedAt = clock_.tickMs();
    engine_.tickBoundaries();
    if (engine_.pulses() > paidBefore && boundary != CostEngine::kNever) {
        // How late the pulse was paid after its boundary: the measure of the timers.
        if (hooks_.pulsePaid) hooks_.pulsePaid(std::max<std::int64_t>(0, chargedAt - boundary));
    }
    watchers_.lineTick();
    armBoundaryTimer();
}

void CostTicker::armBoundaryTimer() {
    const std::int64_t next = std::min(engine_.nextBoundaryTimerDue(), watchers_.lineTickDue());
    const std::int64_t lookIn = clock_.tickMs() + 1000;
    // A boundary or a hang-up is met on its millisecond. With nothing due
    // within the second the timer still looks in once a second (what arms
    // the engine elsewhere is noticed so), on the whole second every coarse
    // timer shares, so that looking in costs no wake-up of its own.
    boundaryTimer_.SetCoarse(next > lookIn);
    boundaryTimer_.DeferUntil(std::min(next, lookIn));
}

void CostTicker::tickStopwatch() {
    const bool armed = engine_.hangUpArmed();
    engine_.tickStopwatch();
    if (engine_.hangUpArmed() != armed) armBoundaryTimer();
    const std::int64_t next = engine_.nextStopwatchDue();
    if (next != CostEngine::kNever) stopwatchTimer_.DeferUntil(next);
}

}  // namespace zelvori
