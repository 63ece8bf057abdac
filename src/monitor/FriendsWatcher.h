#pragma once

#include <limits>

#include "extras/FriendsOnline.h"
#include "monitor/SessionWatcher.h"
#include "platform/Clock.h"

namespace zelvori {

// The friends' check on the session's edges and on the always-running tick:
// a session start reads the friends file again and schedules the next check,
// and the tick runs the check that has fallen due. (The session end, which
// comes for every session whether it was timed or not, is the program's
// hook: see ZelvoriProgram.)
class FriendsWatcher final : public SessionWatcher {
public:
    FriendsWatcher(FriendsOnline& friends, const Clock& clock) : friends_(friends), clock_(clock) {}

    void sessionStarted(const std::string& /*account*/) override {
        friends_.sessionStarted(clock_.tickMs());
    }
    void lineTick() override { friends_.tick(clock_.tickMs()); }
    std::int64_t lineTickDue() const override {
        return friends_.nextCheckTick().value_or(std::numeric_limits<std::int64_t>::max());
    }

private:
    FriendsOnline& friends_;
    const Clock& clock_;
};

}  // namespace zelvori
