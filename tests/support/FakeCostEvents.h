#pragma once

#include <string>
#include <vector>

#include "tariff/CostEvents.h"
#include "tariff/DialHangUp.h"

namespace zelvori::test {

// Records what the cost engine asked of its window.
class FakeCostEvents final : public CostEvents {
public:
    void costCharged(double sessionSum) override { charged.push_back(sessionSum); }
    void intervalChecked() override { ++intervalChecks; }
    void sessionTimeChanged(const std::string& text) override { times.push_back(text); }
    void costNotifications() override { ++notificationTurns; }
    bool costLimitReached() override {
        ++limitQuestions;
        return limitReached;
    }
    void endSession() override { ++closes; }

    std::vector<double> charged;
    std::vector<std::string> times;
    int intervalChecks = 0;
    int notificationTurns = 0;
    int limitQuestions = 0;
    int closes = 0;
    bool limitReached = false;  // what the cost limit test answers
};

// Records the hang-ups the engine asked for, in order.
class FakeDialHangUp final : public DialHangUp {
public:
    void hangUpDial() override { calls.push_back("dial"); }
    void hangUpAll() override { calls.push_back("all"); }
    std::vector<std::string> calls;
};

}  // namespace zelvori::test
