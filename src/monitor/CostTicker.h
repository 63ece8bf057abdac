#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "legacy/apitimer/CApiTimer.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionHooks.h"
#include "monitor/SessionWatcher.h"
#include "platform/Clock.h"
#include "platform/LocalDateTime.h"
#include "platform/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tariff/CostEngine.h"
#include "tariff/CostEvents.h"
#include "tariff/DialHangUp.h"
#include "tariff/TariffTable.h"
#include "values/DisplayFigures.h"
#include "values/SessionFlags.h"

namespace zelvori {

// The cost engine's ticks: the tariff in force and the engine that prices the
// session, driven by the two fast API timers. The boundary timer pays each
// pulse at its boundary and carries out an armed hang-up; the stopwatch runs
// the session clock while a session is timed. The boundary timer also gives
// the watchers their always-running tick (the scheduler). Both sleep until the engine
// says their next tick can matter. Each pulse's lateness after its boundary
// goes to the pulsePaid hook, the benchmark's measure of the timers.
class CostTicker {
public:
    CostTicker(const Clock& clock, ModApiTimer& apiTimers, const SettingsStore& settings,
               ProgramFolders folders, SessionFlags& flags, CostEvents& events, DialHangUp& dial,
               const SessionHooks& hooks, const SessionWatchers& watchers);
    ~CostTicker();
    CostTicker(const CostTicker&) = delete;
    CostTicker& operator=(const CostTicker&) = delete;

    const CostEngine& engine() const { return engine_; }
    const TariffTable& tariff() const { return table_; }

    // Loads the tariff bound to the account and finds the interval in force;
    // the window hears of the load or of its failure.
    void loadTariffOf(const std::string& account);

    // The tariff bound to the account and its slot in force now, read beside
    // the session's tariff and leaving it alone: what the account panel
    // shows for another account while a session is timed. A file that
    // cannot be loaded is reported as a load is.
    struct TariffView {
        bool euroTariff = true;
        std::optional<TariffSlotInfo> slot;
    };
    TariffView viewTariffOf(const std::string& account) const;

    // The session start: pays every pulse begun since the call began.
    void startSession(std::optional<std::int64_t> connectionStartUtcMs);
    // The session clock runs from now on, with the interval looked up again.
    void runStopwatch();
    // The session end: what the invoice needs; the session is cleared.
    SessionSummary finishSession();
    void stopStopwatch();
    // Hangs up now as the program: the scheduler's limits.
    void hangUpNow() { engine_.hangUpNow(); }
    // The hang-up armed before the next pulse is taken back.
    void disarmHangUp();
    // The money warnings' state in the engine: the accumulator they empty at
    // a step warning, and the month-limit flags they set.
    CostEngine& warningState() { return engine_; }
    // A zero session cost shown before a dial; the amount only when no session is timed.
    void clearCost(bool alsoAmount);

private:
    void tickBoundaries();
    void tickStopwatch();
    // The boundary timer's next tick: the next boundary, hang-up or
    // watcher's tick when within the second, else a coarse look-in.
    void armBoundaryTimer();

    const Clock& clock_;
    const SettingsStore& settings_;
    ProgramFolders folders_;  // where the tariff files are
    const SessionHooks& hooks_;
    const SessionWatchers& watchers_;
    TariffTable table_;
    CostEngine engine_;
    ModApiTimer& apiTimers_;
    CApiTimer boundaryTimer_;   // margini
    CApiTimer stopwatchTimer_;  // cronometru
};

}  // namespace zelvori
