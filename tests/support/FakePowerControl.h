#pragma once

#include <string>

#include "platform/PowerControl.h"

namespace zelvori::test {

// Records every power-off asked of it; answers as the test says.
class FakePowerControl final : public PowerControl {
public:
    PowerOffResult powerOff() override {
        ++requests;
        return answer;
    }

    int requests = 0;
    PowerOffResult answer{true, ""};
};

}  // namespace zelvori::test
