#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "monitor/PowerOffCountdown.h"
#include "monitor/SessionWatcher.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"
#include "tariff/TariffTable.h"
#include "values/DisplayFigures.h"

namespace zelvori {

// The scheduler: it ends the session by itself at an hour of the day, at an
// amount, after a duration, or once the Internet has stopped answering for
// some minutes; it can switch the computer off after such an end; and it
// dials the last account at an hour. The cost engine's ticks drive it: the
// session clock's second (hour and amount) and the always-running tick
// (duration, unreachability, scheduled connect).
//
// Durations are measured on the tick count (real elapsed time), hours on the
// local wall clock. The settings keep what the panel shows; the armed state
// lives here and is re-armed from the settings only when "remember" is set.
class SessionScheduler final : public SessionWatcher {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // How long a scheduled connect stays done, so that its minute dials once (Stopajk).
    static constexpr std::int64_t kConnectLockMs = 60'000;
    // The longest duration the boxes take.
    static constexpr int kLongestDurationHours = 72;

    enum class Mode { None, Hour, Amount, Duration };

    // The session side as the scheduler sees it.
    class Line {
    public:
        virtual ~Line() = default;
        virtual bool lineConnected() const = 0;
        virtual bool sessionRunning() const = 0;
        // The tick the session clock counts from; none while no session is timed.
        virtual std::optional<std::int64_t> sessionClockStartTick() const = 0;
        // Hangs up now as the program (the invoice line says so).
        virtual void hangUpByProgram() = 0;
        // Takes back the hang-up the amount mode armed before the next pulse.
        virtual void disarmHangUp() = 0;
        // Where a hang-up meant for a tick comes so as not to pay a pulse
        // that would begin at it or just after (CostEngine::hangUpTickFor).
        virtual std::int64_t hangUpTickFor(std::int64_t tick) const = 0;
        // The session that just ended was ended by the program.
        virtual bool endedByProgram() const = 0;
        // Dials the last account through the dial sequence.
        virtual void dialLastAccount() = 0;
        // The tariff in force and its currency: the amount box's first value.
        virtual std::optional<TariffSlotInfo> slotInForce() const = 0;
        virtual bool euroTariff() const = 0;
        // The tariff the session is priced on, and when its call began (none
        // while no session is timed): where the predictions walk from.
        virtual const TariffTable* tariffTable() const = 0;
        virtual std::optional<std::int64_t> sessionStartUtcMs() const = 0;
    };

    // What a prediction shows: `at` and the amount box.
    struct Prediction {
        std::string at;
        std::string amount;
    };

    struct Hooks {
        // The armed state, the marks or the reachability changed.
        std::function<void()> changed;
        // The settings of the panel were loaded again ("remember"): the boxes
        // show them anew.
        std::function<void()> reloaded;
    };

    SessionScheduler(const Clock& clock, TimerService& timers, SettingsStore& settings, Line& line,
                     PowerOffCountdown& powerOff);
    ~SessionScheduler() override;
    SessionScheduler(const SessionScheduler&) = delete;
    SessionScheduler& operator=(const SessionScheduler&) = delete;

    Hooks& hooks() { return hooks_; }

    // Start-up: with "remember" the saved disconnect and connect are armed again.
    void startUp();

    // The arm buttons: arms the mode from its stored setting ("laora",
    // "stopsum", "timpstop"), or disarms it when it is the armed one.
    void toggle(Mode mode);
    void arm(Mode mode);
    void disarm();
    // A box of the armed mode was edited: the mode is disarmed.
    void boxEdited(Mode mode);
    Mode armedMode() const { return mode_; }
    bool armed() const { return mode_ != Mode::None; }

    // `Check9` and `Text3`: the unreachability limit.
    void setIdleLimit(bool on);
    bool idleLimitOn() const { return idleLimitOn_; }
    // `autoclose`: switch the computer off after an automatic disconnection.
    void setAutoClose(bool on);
    bool autoClose() const { return autoClose_; }

    // `Image22`: arms the scheduled connect at "hh:mm", or disarms it.
    void toggleConnect(const std::string& hhmm);
    // The connect boxes changed: the time the armed connect dials at.
    void setConnectTime(const std::string& hhmm);
    bool connectArmed() const { return connectArmed_; }
    const std::string& connectTime() const { return connectTime_; }
    bool connectDone() const { return connectDone_; }

    // Whether the prober's address answered at the last look; none outside a session.
    std::optional<bool> reachable() const { return reachable_; }

    // The amount box's first value: one pulse of the interval in force, in lei.
    std::string defaultStopAmount() const;
    // An amount in the tariff currency, in lei as the amount box counts them.
    double inLei(double amount, bool euroTariff) const;

    // The predictions, on the pulse grid that prices the session, from the
    // session's start (now without one). `Image18`: the moment the amount is
    // spent, "day-hh:mm:ss"; `Image19`: how long that takes; `Image21`: what
    // the duration "hh:mm:ss" from now costs, in lei.
    std::optional<Prediction> predictStopHour(const std::string& stopLei) const;
    std::optional<Prediction> predictStopAfter(const std::string& stopLei) const;
    std::string predictAmount(const std::string& duration) const;

    // The tick at which the always-running tick can next have work here.
    std::int64_t nextDue() const;

    // SessionWatcher.
    void sessionStarted(const std::string& account) override;
    void sessionEnded(const std::string& account) override;
    void costSecond(const Cost& cost) override;
    bool costLimitReached(const Cost& cost) override;
    void lineTick() override;
    std::int64_t lineTickDue() const override { return nextDue(); }

private:
    struct Walk {
        std::int64_t fromMs = 0;
        std::int64_t reachedMs = 0;
        double sum = 0.0;
    };
    std::optional<Walk> walkToAmount(const std::string& stopLei, bool inclusive) const;
    std::string leiText(double lei) const;
    void loadRemembered();
    void aimHour();
    void aimDuration();
    // When the duration mode hangs up: at its length, or before a pulse that
    // would begin then.
    std::int64_t durationStopTick() const;
    void stopNow();
    void checkIdle(std::int64_t now);
    void checkConnect();
    void notify() const;

    const Clock& clock_;
    TimerService& timers_;
    SettingsStore& settings_;
    Line& line_;
    PowerOffCountdown& powerOff_;
    Hooks hooks_;

    Mode mode_ = Mode::None;
    std::int64_t stopTargetTick_ = 0;      // the hour mode, at the latest
    std::int64_t durationTargetTick_ = 0;  // the duration mode
    std::string stopHour_;                 // "hh:mm" the hour mode fires at
    double stopAmountLei_ = 0.0;
    std::int64_t durationMs_ = 0;
    // The hang-up was asked for this session: no second one.
    bool stopping_ = false;

    bool idleLimitOn_ = false;
    bool idleArmed_ = false;
    std::int64_t idleSinceTick_ = 0;
    std::optional<bool> reachable_;
    bool autoClose_ = false;

    bool connectArmed_ = false;
    std::string connectTime_;
    bool connectDone_ = false;
    TimerService::TimerId connectLock_ = 0;  // Stopajk
};

}  // namespace zelvori
