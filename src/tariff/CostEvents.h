#pragma once

#include <string>

namespace zelvori {

// What the cost engine asks of the session that owns it: refreshes, and the
// cost checks of the money warnings and the scheduled disconnect, which live
// elsewhere.
class CostEvents {
public:
    virtual ~CostEvents() = default;
    // A pulse was charged (chargePulse): rewrite the cost label.
    virtual void costCharged(double sessionSum) = 0;
    // The interval in force was looked up again (a boundary, the session start).
    virtual void intervalChecked() = 0;
    // The session clock shows a new second: rewrite the time displays.
    virtual void sessionTimeChanged(const std::string& sessionTimeText) = 0;
    // The money warnings' turn on the session clock's tick.
    virtual void costNotifications() = 0;
    // Whether the session must end before its next pulse (a cost limit reached).
    virtual bool costLimitReached() = 0;
    // In polling mode nobody reports a hang-up: the session ends now.
    virtual void endSession() = 0;
};

}  // namespace zelvori
