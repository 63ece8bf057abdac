#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/LocalDateTime.h"
#include "tariff/CostEvents.h"
#include "tariff/DialHangUp.h"
#include "tariff/Intervals.h"
#include "tariff/PulseWalk.h"
#include "tariff/TariffTable.h"
#include "values/SessionFlags.h"

namespace zelvori {

// What a finished session leaves for the invoice line and the totals.
struct SessionSummary {
    LocalDateTime connectionStart;  // when the call began (the pulse grid's origin)
    // The stop the invoice line shows: the wall clock at the close, a second
    // on when the last pulse paid began in the line's last second.
    LocalDateTime end;
    std::int64_t startUtcMs = 0;  // the same two as real instants
    std::int64_t endUtcMs = 0;
    // The session clock (real time, whatever the wall clock did), covering
    // every pulse paid: the line's start and duration price to its sum.
    std::int64_t seconds = 0;
    std::string sessionTimeText;  // "hh:mm:ss"
    double sum = 0.0;             // tariff currency, unrounded
    std::int64_t pulses = 0;
    bool euroTariff = true;
};

// Prices the running session as the operator bills it. Pulses begin at the
// connection's start and follow each other without gaps on real time; each is
// paid at its beginning at the price of the interval in force on the wall
// clock at that moment. The grid never moves: a late tick pays every pulse
// whose beginning it passed, and the sum always equals what priceSession
// gives for the same start and end.
//
// The owner ticks it from its two timers (the boundary timer always, the stopwatch while a
// session is timed) and asks nextBoundaryTimerDue / nextStopwatchDue when the next
// tick can matter, so that the timers need not wake every millisecond.
class CostEngine {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // The hang-up before a pulse the cost limit forbids comes this long before it.
    static constexpr std::int64_t kHangUpLeadMs = 12'000;

    CostEngine(const Clock& clock, const TariffTable& table, SessionFlags& flags,
               CostEvents& events, DialHangUp& dial);

    // The interval in force now, for the displays (after every tariff load).
    void updateCurrentInterval();
    // updateCurrentInterval, with the monthly-total alert flags cleared and the
    // window told: at the session start and after every pulse boundary.
    void updateIntervalAndResetAlerts();

    // The session start, after the tariff is loaded: charges every pulse
    // begun since the call began (a real instant; now when unknown; a start
    // in the future is taken as now), arms the next boundary and starts the
    // session clock.
    void startSession(std::optional<std::int64_t> connectionStartUtcMs = std::nullopt);
    // The catch-up part of the start: the pulses from the connection's start
    // up to and including the present moment.
    void chargeSinceConnectionStart(std::int64_t connectionStartUtcMs);

    void tickBoundaries();
    void tickStopwatch();
    // The tick count at which each timer can next have something to do.
    std::int64_t nextBoundaryTimerDue() const;
    std::int64_t nextStopwatchDue() const;
    // Where the session's seconds begin on the tick count: on its pulses.
    std::int64_t secondsOriginTick() const { return tickOf(startUtcMs_); }

    // Arms the hang-up kHangUpLeadMs before the next pulse begins (at once
    // when that is nearer), so that pulse is never paid.
    void armHangUpBeforeNextPulse();
    // The limit that armed the hang-up was taken back: nothing is hung up.
    void disarmHangUp();
    // Hangs up now: the session ends as stopped by the program.
    void hangUpNow();
    // Where a hang-up meant for a tick comes so that no pulse is paid for
    // nothing: a pulse that would begin at that tick, or less than
    // kHangUpLeadMs after it, is not waited for; the hang-up comes
    // kHangUpLeadMs before that pulse, as the cost limit's does, though not
    // before the pulse paid last began. Never later than the tick itself.
    std::int64_t hangUpTickFor(std::int64_t targetTick) const;

    // Pays the pulses begun before now that no tick reached yet.
    void settle();
    // The session end: settles, returns what the invoice needs and clears
    // the session (sum 0, clock "00:00:00", hang-up disarmed).
    SessionSummary finishSession();

    // The whole seconds an invoice line written now shows from the start's
    // second: the session clock's, one more when the last pulse paid began
    // within its current second, so that the line's own start and duration
    // price to the sum paid.
    std::int64_t lineSeconds() const;

    bool timing() const { return timing_; }
    double sessionSum() const { return sum_; }
    std::int64_t pulses() const { return pulses_; }
    const std::string& sessionTimeText() const { return sessionTimeText_; }
    std::int64_t sessionSeconds() const;
    LocalDateTime connectionStart() const { return clock_.zone().localAt(startUtcMs_); }
    std::int64_t connectionStartUtcMs() const { return startUtcMs_; }
    // The moment the session clock counts from: the start cut to its second.
    LocalDateTime clockStart() const { return clock_.zone().localAt(clockStartUtcMs_); }
    std::int64_t clockStartUtcMs() const { return clockStartUtcMs_; }
    std::int64_t elapsedAtStart() const { return elapsedAtStart_; }
    // The tick at which the next pulse step is due; kNever when none is armed.
    std::int64_t nextBoundaryTick() const;

    IntervalRef currentInterval() const { return current_; }
    // The slot in force, for the tariff displays; null when there is none.
    const TariffSlot* currentSlot() const { return table_.slot(current_.row, current_.index); }

    bool hangUpArmed() const { return hangUpArmed_; }
    std::int64_t hangUpTick() const { return hangUpTick_; }

    double notificationAccumulator() const { return notificationSum_; }
    void resetNotificationAccumulator() { notificationSum_ = 0.0; }
    void setNotificationAccumulator(double v) { notificationSum_ = v; }
    // The price of each pulse paid in this session, in the order they began.
    void forEachPulsePaid(const std::function<void(double price)>& visit) const;
    bool totalAlertAcknowledged() const { return totalAlertAcknowledged_; }
    void setTotalAlertAcknowledged(bool v) { totalAlertAcknowledged_ = v; }
    bool totalAlertSoundPlayed() const { return totalAlertSoundPlayed_; }
    void setTotalAlertSoundPlayed(bool v) { totalAlertSoundPlayed_ = v; }

private:
    // Pays the steps of the grid that begin before limitUtcMs (or at it).
    void walkTo(std::int64_t limitUtcMs, bool inclusive);
    void chargePulse(const PulseStep& step);
    void refreshClock(std::int64_t now);
    std::int64_t utcOf(std::int64_t tick) const { return tick + utcMinusTick_; }
    std::int64_t tickOf(std::int64_t utcMs) const { return utcMs - utcMinusTick_; }

    const Clock& clock_;
    const TariffTable& table_;
    SessionFlags& flags_;
    CostEvents& events_;
    DialHangUp& dial_;

    IntervalRef current_;
    bool timing_ = false;
    double sum_ = 0.0;
    std::int64_t pulses_ = 0;
    double notificationSum_ = 0.0;

    // The grid lives on real time, tied to the tick count once at the start,
    // so that neither summer time nor a clock set by hand during the session
    // moves it.
    std::int64_t utcMinusTick_ = 0;
    std::int64_t startUtcMs_ = 0;
    std::int64_t nextStepUtcMs_ = 0;
    std::int64_t lastPulseUtcMs_ = 0;  // where the last pulse paid began
    bool gridArmed_ = false;

    std::int64_t elapsedAtStart_ = 0;  // seconds
    std::int64_t clockStartUtcMs_ = 0;
    std::int64_t clockStartTick_ = 0;
    std::int64_t shownSeconds_ = -1;
    std::string sessionTimeText_ = "00:00:00";

    bool hangUpArmed_ = false;
    std::int64_t hangUpTick_ = 0;
    bool totalAlertAcknowledged_ = false;
    bool totalAlertSoundPlayed_ = false;
};

}  // namespace zelvori
