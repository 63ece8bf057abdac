/*
 * Probes an address over HTTP until it first answers, then keeps probing at a set interval and
 * records the result in the startup settings. The phase goes from Idle through Waiting and
 * Periodic to Ended: check_ drives the first probes, firstSuccess() swaps it for check2_, and
 * stopAll() ends either phase. Meanwhile timer1_ watches for a request to end or a vanished
 * starter. One probe is in flight at a time, and its answer and its timeout both lead to
 * finishProbe().
 */
#include "prober/Prober.h"

#include "extras/ProgramLaunch.h"
#include "extras/ProgramList.h"
#include "prober/ProbeAddress.h"

namespace zelvori {

namespace {
constexpr std::string_view kStartup = SettingsStore::kStartup;
}

Prober::Prober(Services services) : s_(std::move(services)) {}

Prober::~Prober() {
    stopTimer(timer1_);
    stopTimer(check_);
    stopTimer(check2_);
    stopTimer(timeout_);
    if (inFlight_) s_.http.cancel();
}

void Prober::stopTimer(TimerService::TimerId& id) {
    if (id != 0) s_.timers.stop(id);
    id = 0;
}

void Prober::start() {
    if (phase_ != Phase::Idle) return;
    phase_ = Phase::Waiting;
    timer1_ = s_.timers.start(kEndCheckMs, [this] { onEndCheck(); });
    check_ = s_.timers.start(kFirstPhaseMs, [this] { onCheck(); });
}

void Prober::readInterval() {
    const std::int64_t want = probeIntervalMs(s_.settings.startup("pingtime"));
    // Returning here keeps each tick from restarting an unchanged timer.
    if (want == interval_) return;
    interval_ = want;
    // A running check2 takes the new interval from now on, as a timer whose
    // interval is set anew does.
    if (check2_ != 0) {
        stopTimer(check2_);
        check2_ = s_.timers.start(interval_, [this] { onCheck2(); });
    }
}

bool Prober::endIfAsked() {
    if (s_.settings.startup("ready") != "true") return false;
    end();
    return true;
}

void Prober::end() {
    if (phase_ == Phase::Ended) return;
    // The request is "true" and the answer "da", so endIfAsked() does not match it again.
    // starterGone() leaves the setting as it is.
    s_.settings.setStartup("ready", "da");
    stopAll();
}

void Prober::starterGone() {
    if (phase_ == Phase::Ended) return;
    stopAll();
}

void Prober::stopAll() {
    phase_ = Phase::Ended;
    stopTimer(timer1_);
    stopTimer(check_);
    stopTimer(check2_);
    stopTimer(timeout_);
    if (inFlight_) {
        // Cleared before cancel(), so that a callback made from within it is ignored.
        inFlight_ = false;
        s_.http.cancel();
    }
    if (s_.quit) s_.quit();
}

void Prober::onEndCheck() {
    // Programs started earlier and ended since are collected here, at no extra wake-up.
    s_.launcher.reapExited();
    if (s_.starterAlive && !s_.starterAlive()) {
        starterGone();
        return;
    }
    endIfAsked();
}

void Prober::onCheck() {
    if (phase_ != Phase::Waiting) return;
    readInterval();
    beginProbe();
}

void Prober::onCheck2() {
    if (phase_ != Phase::Periodic) return;
    readInterval();
    if (endIfAsked()) return;
    beginProbe();
}

bool Prober::beginProbe() {
    if (inFlight_) return false;
    // Each probe's number lets a late callback from an earlier one be told apart and dropped.
    const std::uint64_t seq = ++probeSeq_;
    const auto url = probeUrl(s_.settings.startup("pingadress"));
    if (!url) {
        // Nothing to ask: never reached, at once.
        finishProbe(seq, false);
        return true;
    }
    // Flag and timeout are set before probe(), so an answer given from inside that call finds both
    // in place.
    inFlight_ = true;
    timeout_ = s_.timers.singleShot(kProbeTimeoutMs, [this, seq] {
        timeout_ = 0;
        if (!inFlight_ || seq != probeSeq_) return;
        inFlight_ = false;
        s_.http.cancel();
        finishProbe(seq, false);
    });
    s_.http.probe(*url, [this, seq](bool reached) {
        if (!inFlight_ || seq != probeSeq_) return;
        inFlight_ = false;
        stopTimer(timeout_);
        finishProbe(seq, reached);
    });
    return true;
}

void Prober::finishProbe(std::uint64_t seq, bool reached) {
    if (seq != probeSeq_) return;
    if (phase_ == Phase::Waiting) {
        // A failure writes nothing here; check_ simply tries again.
        if (reached) firstSuccess();
    } else if (phase_ == Phase::Periodic) {
        const char* text = reached ? "true" : "false";
        // Written only when it changes: the store commits to disk on every
        // write, and an unchanged value tells the reader nothing new.
        if (s_.settings.startup("ping") != text) s_.settings.setStartup("ping", text);
    }
}

void Prober::firstSuccess() {
    stopTimer(check_);
    s_.settings.setStartup("online", "true");
    if (s_.launchOnFirstSuccess) {
        ProgramList list(s_.programList);
        list.load();
        launchOnConnect(s_.settings, list.entries(), s_.launcher);
    }
    // Periodic begins after this probe's result is handled, so "ping" is first written by a later
    // probe from check2_.
    phase_ = Phase::Periodic;
    check2_ = s_.timers.start(interval_, [this] { onCheck2(); });
}

}  // namespace zelvori
