#include "monitor/ConnectionWatch.h"

#include "monitor/ActiveConnection.h"

namespace zelvori {

ConnectionWatch::ConnectionWatch(ras::RasService& ras, TimerService& timers,
                                 const SettingsStore& settings, SessionFlags& flags,
                                 const DialUpView& view, Findings& findings)
    : ras_(ras),
      timers_(timers),
      settings_(settings),
      flags_(flags),
      view_(view),
      findings_(findings) {}

ConnectionWatch::~ConnectionWatch() {
    for (auto* id : {&check_, &recheck_, &takeoverPoll_, &lineGoneCheck_}) stop(*id);
}

void ConnectionWatch::stop(TimerService::TimerId& id) {
    if (id) timers_.stop(id);
    id = 0;
}

bool ConnectionWatch::openLineMonitor() {
    flags_.pollingMode = !ras_.openLineMonitor();
    if (flags_.pollingMode) enableCheck();
    return !flags_.pollingMode;
}

bool ConnectionWatch::connectionUp() const {
    return firstConnectionUp(ras_);
}

void ConnectionWatch::enableCheck() {
    if (timers_.isActive(check_)) return;
    check_ = timers_.start(kCheckMs, [this] { check(); });
    timers_.setCoarse(check_, true);
}

void ConnectionWatch::resumeCheckSoon() {
    stop(recheck_);
    recheck_ = timers_.singleShot(kRecheckMs, [this] {
        recheck_ = 0;
        enableCheck();
    });
    timers_.setCoarse(recheck_, true);
}

void ConnectionWatch::check() {
    const bool up = connectionUp();
    if ((up || settings_.flag(SettingsStore::kStartup, "online")) && !flags_.sessionRunning) {
        if (flags_.pollingMode) {
            // Nobody else would time a connection found by polling: it is taken
            // over like one found at start-up, so it is priced, recorded and ended.
            stop(check_);
            findings_.connectionFoundUp();
        } else {
            findings_.connectionConfirmed();
        }
    } else {
        watchdog(up);
    }
}

void ConnectionWatch::watchdog(bool connected) {
    if (flags_.pollingMode || !flags_.lineConnected || connected) return;
    // A dial under way speaks for the line; only its wrong-password end does not.
    if (!view_.label26.empty() && view_.label26 != kWrongPassword) return;
    ++misses_;
    stop(check_);
    if (misses_ == 2 || flags_.ownDial) {
        findings_.connectionLost();
    } else {
        resumeCheckSoon();
    }
}

void ConnectionWatch::pollForConnection() {
    stop(takeoverPoll_);
    takeoverPoll_ = timers_.start(kTakeoverPollMs, [this] {
        if (flags_.lineConnected || flags_.dialPending) {
            stop(takeoverPoll_);
        } else if (connectionUp()) {
            findings_.connectionFoundUp();
        }
    });
    timers_.setCoarse(takeoverPoll_, true);
}

void ConnectionWatch::stopPollingForConnection() {
    stop(takeoverPoll_);
}

void ConnectionWatch::followTakenOverLine() {
    stop(lineGoneCheck_);
    lineGoneCheck_ = timers_.start(kLineGoneCheckMs, [this] { lineGoneCheck(); });
    timers_.setCoarse(lineGoneCheck_, true);
}

void ConnectionWatch::stopFollowingLine() {
    stop(lineGoneCheck_);
}

void ConnectionWatch::lineGoneCheck() {
    // The system value that counted remote connections does not exist here;
    // the connection list is the same fact, asked of the remote-access layer.
    if (!flags_.lineConnected) {
        stop(lineGoneCheck_);
        return;
    }
    // The daemon is asked whether it answers only when the connection seems
    // gone, so a line that is up costs one request a second.
    if (!connectionUp() && ras_.available()) {
        stop(lineGoneCheck_);
        findings_.connectionLost();
    }
}

}  // namespace zelvori
