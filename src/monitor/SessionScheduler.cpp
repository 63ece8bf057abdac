#include "monitor/SessionScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/Text.h"
#include "tariff/CostEngine.h"
#include "tariff/PulseWalk.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr std::int64_t kDayMs = 86'400'000;

// The stored name of a mode. modeOfKey() is its inverse and the two must change together, or a
// remembered mode comes back as None.
const char* modeKey(SessionScheduler::Mode mode) {
    switch (mode) {
        case SessionScheduler::Mode::Hour:
            return "ceas";
        case SessionScheduler::Mode::Amount:
            return "bani";
        case SessionScheduler::Mode::Duration:
            return "cronometru";
        case SessionScheduler::Mode::None:
            break;
    }
    return "";
}

SessionScheduler::Mode modeOfKey(const std::string& key) {
    if (key == "ceas") return SessionScheduler::Mode::Hour;
    if (key == "bani") return SessionScheduler::Mode::Amount;
    if (key == "cronometru") return SessionScheduler::Mode::Duration;
    return SessionScheduler::Mode::None;
}

// The numbers of a text such as "hh:mm" or "hh:mm:ss"; what cannot be read is 0.
std::vector<long> fieldsOf(const std::string& text, std::size_t count) {
    // Sized in advance, so callers may index up to count - 1 whatever the text holds: "1:30" read
    // for three fields gives 1, 30, 0.
    std::vector<long> out(count, 0);
    const std::vector<std::string> parts = split(text, ':');
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        out[i] = static_cast<long>(Val(parts[i]));
    }
    return out;
}

// "hh:mm" of a time text, so that "9:5" and "09:05" compare equal.
std::string hourMinute(const std::string& text) {
    // An empty text reads as "00:00". The remainder keeps each field to two digits, and the result
    // has the same shape as the clock's version below, so the two can be compared as strings.
    const std::vector<long> f = fieldsOf(text, 2);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", f[0] % 100, f[1] % 100);
    return buf;
}

std::string hourMinute(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour % 100, t.minute % 100);
    return buf;
}

}  // namespace

SessionScheduler::SessionScheduler(const Clock& clock, TimerService& timers,
                                   SettingsStore& settings, Line& line, PowerOffCountdown& powerOff)
    : clock_(clock), timers_(timers), settings_(settings), line_(line), powerOff_(powerOff) {}

SessionScheduler::~SessionScheduler() {
    // The timer's callback holds this object's pointer and must not run after it is gone.
    if (connectLock_) timers_.stop(connectLock_);
}

void SessionScheduler::notify() const {
    if (hooks_.changed) hooks_.changed();
}

void SessionScheduler::startUp() {
    if (settings_.get(S, "remember") == "true") loadRemembered();
    // Read whether or not the settings are remembered, so that the time can be shown; by itself it
    // arms nothing.
    connectTime_ = hourMinute(settings_.get(S, "za_tstart"));
    notify();
}

// Runs at start-up and again at each session start while "remember" is on. That second run brings
// back what the last session's end cleared, and an idle limit already spent.
void SessionScheduler::loadRemembered() {
    idleLimitOn_ = settings_.get(S, "inact") == "true";
    const std::string start = settings_.get(S, "za_tstart");
    if (settings_.get(S, "autoconect") == "true") {
        connectTime_ = hourMinute(start);
        connectArmed_ = true;
        settings_.set(S, "autoconect", "true");
    }
    if (settings_.get(S, "temporizare") == "true") {
        const Mode saved = modeOfKey(settings_.get(S, "tiptemporizare"));
        // A stored key that names no mode leaves the scheduler disarmed instead of keeping the
        // mode it had.
        mode_ = Mode::None;
        if (saved != Mode::None) arm(saved);
        autoClose_ = settings_.get(S, "autoclose") == "true";
    }
    if (hooks_.reloaded) hooks_.reloaded();
}

// One mode at a time: choosing the armed one switches it off, choosing another replaces it.
void SessionScheduler::toggle(Mode mode) {
    if (mode == Mode::None) return;
    if (mode_ == mode) {
        disarm();
    } else {
        arm(mode);
    }
}

void SessionScheduler::arm(Mode mode) {
    if (mode == Mode::None) {
        disarm();
        return;
    }
    settings_.set(S, "tiptemporizare", modeKey(mode));
    settings_.set(S, "temporizare", "true");
    // One mode at a time: the one armed before gives up its hang-up too.
    if (mode_ == Mode::Amount && mode != Mode::Amount) line_.disarmHangUp();
    mode_ = mode;
    stopTargetTick_ = 0;
    durationTargetTick_ = 0;
    switch (mode) {
        case Mode::Hour:
            stopHour_ = hourMinute(settings_.get(S, "laora"));
            aimHour();
            break;
        case Mode::Amount: {
            std::string sum = settings_.get(S, "stopsum");
            if (trim(sum).empty()) {
                sum = defaultStopAmount();
                settings_.set(S, "stopsum", sum);
            }
            stopAmountLei_ = Val(sum);
            break;
        }
        case Mode::Duration: {
            const std::vector<long> f = fieldsOf(settings_.get(S, "timpstop"), 3);
            durationMs_ = (static_cast<std::int64_t>(f[0]) * 3600 + f[1] * 60 + f[2]) * 1000;
            aimDuration();
            break;
        }
        case Mode::None:
            break;
    }
    notify();
}

void SessionScheduler::disarm() {
    settings_.set(S, "temporizare", "false");
    // The amount, once reached, arms the cost engine's hang-up before the
    // next pulse: a limit taken back must not still end the session then.
    if (mode_ == Mode::Amount) line_.disarmHangUp();
    mode_ = Mode::None;
    stopTargetTick_ = 0;
    durationTargetTick_ = 0;
    notify();
}

// The target was worked out from the text read when the mode was armed, so an edit of that text
// disarms it. An edit belonging to another mode changes nothing.
void SessionScheduler::boxEdited(Mode mode) {
    if (mode != Mode::None && mode_ == mode) disarm();
}

void SessionScheduler::aimHour() {
    // At the latest when the tick count has run to the stop hour's first
    // millisecond, even should the wall clock be set meanwhile.
    // The stop hour is a wall-clock reading and the wait real time: across a
    // summer-time change the two differ by an hour.
    const LocalDateTime now = clock_.localNow();
    const std::int64_t nowUtc = clock_.utcNowMs();
    const std::vector<long> f = fieldsOf(stopHour_, 2);
    // Negative means the hour has passed today: at 23:30 a stop hour of 00:15 gives 15 - 1410 =
    // -1395, so tomorrow's is meant. Zero means the hour is this very minute, and the target is
    // now.
    const long minutes = (f[0] * 60 + f[1]) - (now.hour * 60L + now.minute);
    if (minutes == 0) {
        stopTargetTick_ = clock_.tickMs();
        return;
    }
    LocalDateTime at = LocalDateTime::fromDate(now.year, now.month, now.day, static_cast<int>(f[0]),
                                               static_cast<int>(f[1]));
    if (minutes < 0) at = at.addDays(1);
    // The first pass of a repeated reading still to come; a reading the
    // spring skips is reached where the clock jumps past it.
    std::int64_t target = clock_.zone().firstInstantReading(at);
    // In the autumn hour set back from 03:00 to 02:00, at the second 02:10 the first 02:30 lies 40
    // minutes back; the later one, 20 minutes ahead, is taken.
    if (target < nowUtc) target = clock_.zone().instantsOf(at).later;
    // The wait is a difference of UTC times added to the tick count, so setting the wall clock
    // afterwards does not move it. A moment already past is due now.
    stopTargetTick_ = clock_.tickMs() + std::max<std::int64_t>(0, target - nowUtc);
}

void SessionScheduler::aimDuration() {
    // The duration is the session's: counted from the session clock's start,
    // whenever the mode was armed.
    if (const auto start = line_.sessionClockStartTick()) {
        // A session clock started at tick 10000 with a duration of 60000 is due at 70000, even if
        // the mode is armed at 50000.
        durationTargetTick_ = *start + durationMs_;
    } else {
        // Provisional: lineTick() does not act on it without a timed session, and sessionStarted()
        // aims again from the real start.
        durationTargetTick_ = clock_.tickMs() + durationMs_;
    }
}

std::int64_t SessionScheduler::durationStopTick() const {
    // A length that ends on a pulse boundary (or just before one) would pay
    // a pulse for the moments the line takes to hang up; it is ended before
    // that pulse, as the amount mode ends it. Only the last lead before the
    // length can move it.
    if (clock_.tickMs() < durationTargetTick_ - CostEngine::kHangUpLeadMs) {
        return durationTargetTick_;
    }
    return line_.hangUpTickFor(durationTargetTick_);
}

void SessionScheduler::setIdleLimit(bool on) {
    idleLimitOn_ = on;
    settings_.set(S, "inact", on ? "true" : "false");
    // Switching off forgets the silence counted so far; switched on again, the limit starts from
    // nothing.
    if (!on) idleArmed_ = false;
    notify();
}

void SessionScheduler::setAutoClose(bool on) {
    autoClose_ = on;
    settings_.set(S, "autoclose", on ? "true" : "false");
    notify();
}

// Arms or disarms the timed connect. The time given here is not stored; setConnectTime() does
// that, and loadRemembered() reads the stored one.
void SessionScheduler::toggleConnect(const std::string& hhmm) {
    if (connectArmed_) {
        settings_.set(S, "autoconect", "false");
        connectArmed_ = false;
    } else {
        settings_.set(S, "autoconect", "true");
        connectTime_ = hourMinute(hhmm);
        connectArmed_ = true;
    }
    notify();
}

void SessionScheduler::setConnectTime(const std::string& hhmm) {
    connectTime_ = hourMinute(hhmm);
    settings_.set(S, "za_tstart", connectTime_);
}

double SessionScheduler::inLei(double amount, bool euroTariff) const {
    // A lei tariff is priced in lei already; only euro is converted (with VAT).
    if (!euroTariff) return amount;
    // With a rate of 4, an amount of 2 becomes 2 * 1.19 * 4 = 9.52 lei. A rate of 0 turns every
    // euro amount into 0.
    return amount * 1.19 * settings_.number(S, "dolar");
}

std::string SessionScheduler::defaultStopAmount() const {
    const auto slot = line_.slotInForce();
    const double lei = slot ? inLei(slot->price, line_.euroTariff()) : 0.0;
    std::string text = formatGeneral(lei);
    // Cut, not rounded: 0.123456 is kept as 0.12345.
    if (text.size() > 7) text.resize(7);
    return text;
}

std::string SessionScheduler::leiText(double lei) const {
    // Whole lei for the old leu; two decimals once a leu is worth more than a cent of a euro.
    const double rate = settings_.number(S, "dolar");
    if (line_.euroTariff() && rate >= 100) return formatGeneral(std::floor(lei));
    // The small margin makes up for binary fractions: 0.29 * 100 comes out just under 29 and would
    // be shown as 0.28 without it.
    return formatGeneral(std::floor(lei * 100 + 1e-9) / 100);
}

// Adds up pulses from the session's start, or from now when none is timed, until the amount is
// met. Inclusive goes on while the sum only equals the amount: with pulses of 0.5 and an amount of
// 1, the plain walk ends with a sum of 1 and the inclusive one with 1.5.
std::optional<SessionScheduler::Walk> SessionScheduler::walkToAmount(const std::string& stopLei,
                                                                     bool inclusive) const {
    const TariffTable* table = line_.tariffTable();
    if (!table) return std::nullopt;
    // The amount in the tariff's own money, as the session is summed.
    const double perUnit = inLei(1.0, line_.euroTariff());
    // A missing or zero rate would make the division below meaningless, so there is no prediction.
    if (perUnit <= 0) return std::nullopt;
    const double target = Val(stopLei) / perUnit;
    Walk w;
    w.fromMs = line_.sessionStartUtcMs().value_or(clock_.utcNowMs());
    std::int64_t t = w.fromMs;
    // A tariff that charges nothing would never get there: a year is enough.
    const std::int64_t end = t + 366 * kDayMs;
    while ((inclusive ? w.sum <= target : w.sum < target) && t < end) {
        const PulseStep step = pulseStep(*table, clock_.zone(), t);
        if (step.charged) w.sum += step.price;
        // The walk relies on each step ending later than it began; the year's limit would not stop
        // it otherwise.
        t = step.nextMs;
    }
    if (t >= end) return std::nullopt;
    w.reachedMs = t;
    return w;
}

std::optional<SessionScheduler::Prediction> SessionScheduler::predictStopHour(
    const std::string& stopLei) const {
    const auto w = walkToAmount(stopLei, false);
    if (!w) return std::nullopt;
    const LocalDateTime at = clock_.zone().localAt(w->reachedMs);
    // The day of the month stands before the time, since the amount may be reached only after
    // midnight.
    return Prediction{std::to_string(at.day) + "-" + at.timeText(),
                      leiText(inLei(w->sum, line_.euroTariff()))};
}

std::optional<SessionScheduler::Prediction> SessionScheduler::predictStopAfter(
    const std::string& stopLei) const {
    const auto w = walkToAmount(stopLei, true);
    if (!w) return std::nullopt;
    // Counted from the session's start, not from now. Hours are not wrapped at a day: 90061
    // seconds read 25:01:01.
    const std::int64_t secs = (w->reachedMs - w->fromMs) / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return Prediction{buf, leiText(inLei(w->sum, line_.euroTariff()))};
}

// The cost of the session if it goes on for the given duration from now. What it has run already
// is included: ten minutes into a session, "00:20:00" prices thirty minutes.
std::string SessionScheduler::predictAmount(const std::string& duration) const {
    const TariffTable* table = line_.tariffTable();
    if (!table) return "0";
    const std::vector<long> f = fieldsOf(duration, 3);
    const std::int64_t now = clock_.utcNowMs();
    const std::int64_t until =
        now + (static_cast<std::int64_t>(f[0]) * 3600 + f[1] * 60 + f[2]) * 1000;
    double sum = 0.0;
    std::int64_t t = line_.sessionStartUtcMs().value_or(now);
    while (t < until) {
        const PulseStep step = pulseStep(*table, clock_.zone(), t);
        // A charged pulse that begins before the end is counted whole, even if it runs past it.
        if (step.charged) sum += step.price;
        t = step.nextMs;
    }
    return leiText(inLei(sum, line_.euroTariff()));
}

void SessionScheduler::stopNow() {
    // Set before the hang-up: should the session end within that call, sessionEnded() clears the
    // mark, and setting it afterwards would leave it standing.
    stopping_ = true;
    line_.hangUpByProgram();
    notify();
}

void SessionScheduler::costSecond(const Cost&) {
    if (mode_ != Mode::Hour || stopping_ || !line_.lineConnected()) return;
    // The tick target still stops the session when the wall clock is set past the hour; the
    // comparison of readings below catches a clock set onto it.
    const bool tickReached = stopTargetTick_ != 0 && clock_.tickMs() >= stopTargetTick_;
    if (tickReached || hourMinute(clock_.localNow()) == stopHour_) stopNow();
}

// Only answers the question; the hang-up is left to the caller, so stopping_ is not set. At a rate
// of 4 a euro sum of 2 is 9.52 lei, which reaches a limit of 9.
bool SessionScheduler::costLimitReached(const Cost& cost) {
    if (mode_ != Mode::Amount || stopping_) return false;
    return stopAmountLei_ <= inLei(cost.sessionSum, cost.euroTariff);
}

void SessionScheduler::lineTick() {
    const std::int64_t now = clock_.tickMs();
    // An hour that passed with no session timed is tomorrow's hour now: a
    // session begun later is not cut at its first second.
    if (mode_ == Mode::Hour && !line_.lineConnected() && stopTargetTick_ != 0) {
        while (now >= stopTargetTick_) stopTargetTick_ += kDayMs;
    }
    if (mode_ == Mode::Duration && !stopping_ && line_.sessionRunning() &&
        line_.sessionClockStartTick() && durationTargetTick_ != 0 && now >= durationStopTick()) {
        stopNow();
    }
    if (line_.sessionRunning()) {
        checkIdle(now);
    } else if (reachable_ || idleArmed_) {
        reachable_.reset();
        idleArmed_ = false;
        notify();
    }
    checkConnect();
}

void SessionScheduler::checkIdle(std::int64_t now) {
    const bool answering = settings_.get(S, "ping") == "true";
    // An empty reachable_ differs from both answers, so the first check of a session always
    // reports.
    if (reachable_ != answering) {
        reachable_ = answering;
        notify();
    }
    if (answering) {
        // One answer ends the silence; the next one is counted from its own start.
        idleArmed_ = false;
        return;
    }
    if (!idleLimitOn_) return;
    if (!idleArmed_) {
        idleArmed_ = true;
        idleSinceTick_ = now;
    }
    // The setting is in minutes and may have a fraction: 1.5 gives 90000 ms.
    const auto limitMs = static_cast<std::int64_t>(settings_.number(S, "inactivitytime") * 60000);
    if (idleSinceTick_ + limitMs < now && !stopping_) {
        // Spent: the limit stays off until it is ticked again or reloaded.
        idleLimitOn_ = false;
        idleArmed_ = false;
        stopNow();
    }
}

void SessionScheduler::checkConnect() {
    if (connectTime_.empty() || !connectArmed_ || connectDone_) return;
    // A line in use leaves the connect armed and unspent; if it drops within the same minute, the
    // dial still happens.
    if (line_.sessionRunning() || line_.lineConnected()) return;
    if (hourMinute(clock_.localNow()) != connectTime_) return;
    // The minute matches on many ticks. The lock is set before dialling so that the following ones
    // do not hang up and dial again while the line is still coming up.
    connectDone_ = true;
    if (connectLock_) timers_.stop(connectLock_);
    connectLock_ = timers_.singleShot(kConnectLockMs, [this] {
        connectLock_ = 0;
        connectDone_ = false;
    });
    line_.dialLastAccount();
    notify();
}

std::int64_t SessionScheduler::nextDue() const {
    std::int64_t due = kNever;
    if (mode_ == Mode::Duration && durationTargetTick_ != 0) {
        const std::int64_t lookFrom = durationTargetTick_ - CostEngine::kHangUpLeadMs;
        due = clock_.tickMs() < lookFrom ? lookFrom : durationStopTick();
    }
    if (idleArmed_ && idleLimitOn_) {
        const auto limitMs =
            static_cast<std::int64_t>(settings_.number(S, "inactivitytime") * 60000);
        due = std::min(due, idleSinceTick_ + limitMs + 1);
    }
    if (connectArmed_ && !connectDone_) {
        // The connect's minute is looked for as it begins.
        const std::int64_t intoMinute = ((clock_.localNow().epochMs() % 60000) + 60000) % 60000;
        due = std::min(due, clock_.tickMs() + 60000 - intoMinute);
    }
    return due;
}

// The lifecycle calls this after starting the session clock, so a duration can be aimed from the
// real start. A reload does that aiming itself through arm(), hence the either-or.
void SessionScheduler::sessionStarted(const std::string&) {
    stopping_ = false;
    idleArmed_ = false;
    if (settings_.get(S, "remember") == "true") {
        loadRemembered();
    } else if (mode_ == Mode::Duration) {
        aimDuration();
    }
    notify();
}

void SessionScheduler::sessionEnded(const std::string&) {
    const bool byProgram = line_.endedByProgram();
    // The armed state ends with the session; the settings keep it for "remember".
    mode_ = Mode::None;
    stopTargetTick_ = 0;
    durationTargetTick_ = 0;
    stopping_ = false;
    idleArmed_ = false;
    reachable_.reset();
    // The timed connect itself stays armed; only its once-a-minute lock is lifted.
    connectDone_ = false;
    if (connectLock_) timers_.stop(connectLock_);
    connectLock_ = 0;
    // Only a session this program ended leads to the power-off, not one ended by the user or a
    // dropped line. It begins after the state is cleared.
    if (byProgram && autoClose_) powerOff_.begin();
    notify();
}

}  // namespace zelvori
