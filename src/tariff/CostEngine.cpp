#include "tariff/CostEngine.h"

#include <algorithm>
#include <cmath>

#include "tariff/Duration.h"

namespace zelvori {

CostEngine::CostEngine(const Clock& clock, const TariffTable& table, SessionFlags& flags,
                       CostEvents& events, DialHangUp& dial)
    : clock_(clock), table_(table), flags_(flags), events_(events), dial_(dial) {}

void CostEngine::updateCurrentInterval() {
    findIntervalInForce(table_, clock_.localNow(), current_);
}

void CostEngine::updateIntervalAndResetAlerts() {
    totalAlertAcknowledged_ = false;
    totalAlertSoundPlayed_ = false;
    updateCurrentInterval();
    events_.intervalChecked();
}

void CostEngine::chargeSinceConnectionStart(std::int64_t connectionStartUtcMs) {
    const std::int64_t nowTick = clock_.tickMs();
    const std::int64_t nowUtc = clock_.utcNowMs();
    utcMinusTick_ = nowUtc - nowTick;
    startUtcMs_ = std::min(connectionStartUtcMs, nowUtc);
    sum_ = 0.0;
    pulses_ = 0;
    nextStepUtcMs_ = startUtcMs_;
    lastPulseUtcMs_ = startUtcMs_;
    gridArmed_ = true;
    // The pulse beginning at this very moment has begun too: it is paid now.
    walkTo(nowUtc, true);
    elapsedAtStart_ = (nowUtc - startUtcMs_) / 1000;
    // The invoice shows whole seconds: the clock counts from the start's own
    // second, so that start + duration is the stop the line shows.
    clockStartUtcMs_ = startUtcMs_ - (((startUtcMs_ % 1000) + 1000) % 1000);
}

void CostEngine::startSession(std::optional<std::int64_t> connectionStartUtcMs) {
    hangUpArmed_ = false;
    hangUpTick_ = 0;
    updateIntervalAndResetAlerts();
    chargeSinceConnectionStart(connectionStartUtcMs.value_or(clock_.utcNowMs()));
    // chargePulse has added the catch-up pulses on top of what the previous session left here; the
    // assignment drops that remainder.
    notificationSum_ = sum_;
    clockStartTick_ = tickOf(clockStartUtcMs_);
    timing_ = true;
    // No real count of seconds is negative, so -1 makes the refresh below always report the first
    // time text.
    shownSeconds_ = -1;
    refreshClock(clock_.tickMs());
}

// With 60 s pulses from 0 and a limit of 120000, inclusive pays three pulses (0, 60000, 120000),
// exclusive two. The loop ends only because each step's nextMs lies later than its beginning.
void CostEngine::walkTo(std::int64_t limitUtcMs, bool inclusive) {
    if (!gridArmed_) return;
    while (nextStepUtcMs_ < limitUtcMs || (inclusive && nextStepUtcMs_ == limitUtcMs)) {
        const PulseStep step = pulseStep(table_, clock_.zone(), nextStepUtcMs_);
        // Free steps move the grid without a charge. During costCharged the grid still points at
        // the pulse being paid.
        if (step.charged) chargePulse(step);
        nextStepUtcMs_ = step.nextMs;
    }
}

void CostEngine::chargePulse(const PulseStep& step) {
    lastPulseUtcMs_ = step.startMs;
    sum_ += step.price;
    ++pulses_;
    notificationSum_ += step.price;
    events_.costCharged(sum_);
}

void CostEngine::tickBoundaries() {
    const std::int64_t now = clock_.tickMs();
    // While the line is down the grid stays put, so the next tick with the line up pays the pulses
    // passed meanwhile.
    if (timing_ && gridArmed_ && flags_.lineConnected && tickOf(nextStepUtcMs_) <= now) {
        walkTo(utcOf(now), true);
        updateIntervalAndResetAlerts();
    }
    // Comes after the walk: a tick late enough to pass both the hang-up and the boundary pays that
    // pulse before hanging up.
    if (hangUpArmed_ && now >= hangUpTick_ && flags_.sessionRunning) hangUpNow();
}

std::int64_t CostEngine::sessionSeconds() const {
    if (!timing_) return 0;
    return std::max<std::int64_t>(0, (clock_.tickMs() - clockStartTick_) / 1000);
}

std::int64_t CostEngine::lineSeconds() const {
    std::int64_t seconds = sessionSeconds();
    if (!timing_ || pulses_ == 0) return seconds;
    // The line counts from its start's whole second and cuts its stop to the
    // second; the pulses begin on the call's own fraction of a second. A pulse
    // begun in the fraction past the line's last whole second was paid (the
    // call had started it) and lies beyond the line's stop: the line then
    // takes in that second.
    const auto shownPulses = [&](std::int64_t s) {
        return priceSessionInRuns(table_, clock_.zone(), clockStartUtcMs_,
                                  clockStartUtcMs_ + s * 1000)
            .pulses;
    };
    if (shownPulses(seconds) < pulses_) return seconds + 1;
    // Between a pulse's start and the tick that pays it (the session record
    // is written on a clock of its own) the line stops before that pulse.
    while (seconds > 0 && shownPulses(seconds) > pulses_) --seconds;
    return seconds;
}

void CostEngine::refreshClock(std::int64_t now) {
    const std::int64_t secs = std::max<std::int64_t>(0, (now - clockStartTick_) / 1000);
    if (secs == shownSeconds_) return;
    shownSeconds_ = secs;
    sessionTimeText_ = clockText(secs);
    events_.sessionTimeChanged(sessionTimeText_);
}

void CostEngine::tickStopwatch() {
    if (!timing_ || !flags_.lineConnected) return;
    refreshClock(clock_.tickMs());
    events_.costNotifications();
    // Once armed, the limit is not asked again, so the hang-up keeps its moment.
    if (!hangUpArmed_ && events_.costLimitReached()) armHangUpBeforeNextPulse();
}

std::int64_t CostEngine::nextBoundaryTick() const {
    return timing_ && gridArmed_ ? tickOf(nextStepUtcMs_) : kNever;
}

std::int64_t CostEngine::nextBoundaryTimerDue() const {
    std::int64_t due = flags_.lineConnected ? nextBoundaryTick() : kNever;
    if (hangUpArmed_) due = std::min(due, hangUpTick_);
    return due;
}

std::int64_t CostEngine::nextStopwatchDue() const {
    if (!timing_) return kNever;
    // The clock counts the start's own second, but is looked at on the
    // pulses' seconds: it moves with the sum, in the same wake-up. Its figure
    // there is the one the start's second gives, so nothing shown changes.
    const std::int64_t origin = secondsOriginTick();
    const std::int64_t now = clock_.tickMs();
    // The result is always later than now: origin 400 and now 2400 give 2 seconds and a due tick
    // of 3400.
    const std::int64_t secs = std::max<std::int64_t>(0, (now - origin) / 1000);
    return origin + (secs + 1) * 1000;
}

void CostEngine::armHangUpBeforeNextPulse() {
    const std::int64_t now = clock_.tickMs();
    std::int64_t at = now;
    if (timing_ && gridArmed_) {
        // A pulse due at tick 60000 gives 48000; if now is already 50000, the max below makes it
        // 50000.
        at = tickOf(nextStepUtcMs_) - kHangUpLeadMs;
    } else if (const TariffSlot* s = currentSlot();
               s != nullptr && std::isfinite(s->pulseSeconds)) {
        // Without a grid, one pulse length from now stands in for the boundary; the cap keeps the
        // conversion to milliseconds in range.
        at = now + std::llround(std::fmin(s->pulseSeconds, 1e6) * 1000.0) - kHangUpLeadMs;
    }
    hangUpTick_ = std::max(now, at);
    hangUpArmed_ = true;
}

std::int64_t CostEngine::hangUpTickFor(std::int64_t targetTick) const {
    if (!timing_ || !gridArmed_) return targetTick;
    const std::int64_t target = utcOf(targetTick);
    std::int64_t lastBegun = lastPulseUtcMs_;
    std::int64_t t = nextStepUtcMs_;
    PulseStep step = pulseStep(table_, clock_.zone(), t);
    while (t < target) {
        if (step.charged) lastBegun = t;
        t = step.nextMs;
        step = pulseStep(table_, clock_.zone(), t);
    }
    // The first step at or after the target: a pulse there is the one not to pay.
    if (!step.charged || t - target >= kHangUpLeadMs) return targetTick;
    return std::min(targetTick, tickOf(std::max(t - kHangUpLeadMs, lastBegun)));
}

void CostEngine::disarmHangUp() {
    hangUpArmed_ = false;
    hangUpTick_ = 0;
}

void CostEngine::hangUpNow() {
    // Disarmed before the calls out, so a tick arriving from inside them cannot hang up a second
    // time.
    hangUpArmed_ = false;
    hangUpTick_ = 0;
    flags_.autoStopped = true;
    dial_.hangUpDial();
    dial_.hangUpAll();
    if (flags_.pollingMode) events_.endSession();
}

void CostEngine::settle() {
    if (!timing_) return;
    // Exclusive: a pulse that would begin at the very moment of closing is not paid.
    walkTo(utcOf(clock_.tickMs()), false);
}

SessionSummary CostEngine::finishSession() {
    SessionSummary s;
    const std::int64_t now = clock_.tickMs();
    if (timing_) {
        settle();
        refreshClock(now);
        s.connectionStart = connectionStart();
        s.startUtcMs = startUtcMs_;
        s.endUtcMs = utcOf(now);
        s.seconds = lineSeconds();
        s.end = clock_.localNow().addSeconds(s.seconds - sessionSeconds());
        s.sessionTimeText = clockText(s.seconds);
        s.sum = sum_;
        s.pulses = pulses_;
    }
    s.euroTariff = table_.euroTariff();
    timing_ = false;
    gridArmed_ = false;
    sum_ = 0.0;
    pulses_ = 0;
    hangUpArmed_ = false;
    hangUpTick_ = 0;
    shownSeconds_ = -1;
    sessionTimeText_ = "00:00:00";
    return s;
}

void CostEngine::forEachPulsePaid(const std::function<void(double price)>& visit) const {
    if (!gridArmed_) return;
    // The grid never moves: walked again from the start, it meets the very
    // pulses that were paid.
    std::int64_t t = startUtcMs_;
    for (std::int64_t paid = 0; paid < pulses_ && t < nextStepUtcMs_;) {
        const PulseStep step = pulseStep(table_, clock_.zone(), t);
        if (step.charged) {
            visit(step.price);
            ++paid;
        }
        t = step.nextMs;
    }
}

}  // namespace zelvori
