#pragma once

#include <string>

namespace zelvori {

// What the cost engine asks of the window that owns it: refreshes, and the
// cost checks of the scheduler and the notifications, which live elsewhere.
class CostEvents {
public:
    virtual ~CostEvents() = default;
    // A pulse was charged (calculeaza): rewrite the cost label.
    virtual void costCharged(double sessionSum) = 0;
    // The interval in force was looked up again (a boundary, the session start).
    virtual void intervalChecked() = 0;
    // The session clock shows a new second: rewrite the time displays.
    virtual void sessionTimeChanged(const std::string& sessionTimeText) = 0;
    // The cost notifications' turn on the session clock's tick.
    virtual void costNotifications() = 0;
    // Whether the scheduled disconnect at a cost finds its limit reached.
    virtual bool costLimitReached() = 0;
    // In polling mode nobody reports a hang-up: close the session now (stoped).
    virtual void closeSessionNow() = 0;
};

}  // namespace zelvori
