#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/HttpProber.h"
#include "platform/ProcessLauncher.h"
#include "platform/TimerService.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// Kestrany's loop. Until the probe address first answers it probes once a
// second (`check`); then it writes "online" = "true", starts the browser and
// the program list once, and probes at the "pingtime" interval (`check2`),
// writing each result to "ping". Every 2 s (`Timer1`), and before each
// periodic probe, it ends when "ready" is "true", answering "da".
//
// It also ends, answering nothing, once the program that started it is gone:
// a Zelvori that crashed or was killed can no longer ask it to end, and a
// new Zelvori starts a prober of its own.
//
// Probes run asynchronously, one at a time, and give up after kProbeTimeoutMs,
// so that a silent network never holds up the end request.
class Prober {
public:
    static constexpr std::int64_t kEndCheckMs = 2000;
    static constexpr std::int64_t kFirstPhaseMs = 1000;
    static constexpr std::int64_t kProbeTimeoutMs = 10000;

    struct Services {
        SettingsStore& settings;
        TimerService& timers;
        HttpProber& http;
        ProcessLauncher& launcher;
        std::filesystem::path programList;
        // Called once, when the program should end.
        std::function<void()> quit;
        // Whether the program that started this one still runs, asked on
        // every end check; empty when there is none to watch.
        std::function<bool()> starterAlive = {};
        // Whether the first success starts the browser and the program list;
        // not for a connection Zelvori took over, which started them itself.
        bool launchOnFirstSuccess = true;
    };

    enum class Phase { Idle, Waiting, Periodic, Ended };

    explicit Prober(Services services);
    ~Prober();
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;

    // Starts `Timer1` and `check`.
    void start();
    // The program that started this one has ended: stop at once, leaving the
    // hand-shake keys to the next Zelvori.
    void starterGone();

    Phase phase() const { return phase_; }
    // The interval `check2` runs at, or will run at once started.
    std::int64_t periodicIntervalMs() const { return interval_; }
    bool probeInFlight() const { return inFlight_; }

private:
    void onEndCheck();
    void onCheck();
    void onCheck2();
    void readInterval();
    bool endIfAsked();
    void end();
    void stopAll();
    // False when a probe is still under way; the tick is then skipped.
    bool beginProbe();
    void finishProbe(std::uint64_t seq, bool reached);
    void firstSuccess();
    void stopTimer(TimerService::TimerId& id);

    Services s_;
    Phase phase_ = Phase::Idle;
    std::int64_t interval_ = kFirstPhaseMs;
    TimerService::TimerId timer1_ = 0;
    TimerService::TimerId check_ = 0;
    TimerService::TimerId check2_ = 0;
    TimerService::TimerId timeout_ = 0;
    bool inFlight_ = false;
    std::uint64_t probeSeq_ = 0;
};

}  // namespace zelvori
