#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zelvori {

// The plug for what reacts to a session without being part of it: the money
// warnings and the scheduled disconnect at a cost (asked on every second of a
// timed session), the scheduler's checks on the always-running tick, and the
// sounds (told when a timed session starts and ends).
// Every method does nothing by default, so a watcher implements only its own
// concern and the program runs the same with none at all.
class SessionWatcher {
public:
    // The running session as the cost checks see it.
    struct Cost {
        double sessionSum = 0.0;  // tariff currency
        std::int64_t sessionSeconds = 0;
        std::int64_t pulses = 0;
        bool euroTariff = true;
    };

    virtual ~SessionWatcher() = default;

    // A session is being timed from now on (its first pulse is paid).
    virtual void sessionStarted(const std::string& /*account*/) {}
    // The session told by sessionStarted ended and its invoice line is written.
    virtual void sessionEnded(const std::string& /*account*/) {}
    // The session clock shows a new second: the money warnings' turn.
    virtual void costSecond(const Cost& /*cost*/) {}
    // Whether the session must end before its next pulse is paid. Asked each
    // second while no hang-up is armed; once a watcher says yes, the hang-up
    // comes a few seconds before that pulse.
    virtual bool costLimitReached(const Cost& /*cost*/) { return false; }
    // The always-running tick: in a session or not, at least once a second.
    virtual void lineTick() {}
    // The tick count by which lineTick must come again; later ones are not needed.
    virtual std::int64_t lineTickDue() const { return std::numeric_limits<std::int64_t>::max(); }
};

// The watchers the session monitor tells, in the order they were added.
class SessionWatchers {
public:
    void add(SessionWatcher& watcher) { watchers_.push_back(&watcher); }

    void sessionStarted(const std::string& account) const {
        for (SessionWatcher* w : watchers_) w->sessionStarted(account);
    }
    void sessionEnded(const std::string& account) const {
        for (SessionWatcher* w : watchers_) w->sessionEnded(account);
    }
    void costSecond(const SessionWatcher::Cost& cost) const {
        for (SessionWatcher* w : watchers_) w->costSecond(cost);
    }
    // Every watcher is asked, so that each sees the second even when an
    // earlier one already asked for the hang-up.
    bool costLimitReached(const SessionWatcher::Cost& cost) const {
        bool reached = false;
        for (SessionWatcher* w : watchers_) reached = w->costLimitReached(cost) || reached;
        return reached;
    }

    void lineTick() const {
        for (SessionWatcher* w : watchers_) w->lineTick();
    }
    std::int64_t lineTickDue() const {
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        for (const SessionWatcher* w : watchers_) due = std::min(due, w->lineTickDue());
        return due;
    }

private:
    std::vector<SessionWatcher*> watchers_;
};

}  // namespace zelvori
