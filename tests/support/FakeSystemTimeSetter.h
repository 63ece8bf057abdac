#pragma once

#include <vector>

#include "platform/SystemTimeSetter.h"

namespace zelvori::test {

// Records every UTC time it is asked to set and answers with `result`.
class FakeSystemTimeSetter final : public SystemTimeSetter {
public:
    ClockSetResult setUtc(std::int64_t unixSeconds) override {
        requested.push_back(unixSeconds);
        return result;
    }
    std::vector<std::int64_t> requested;
    ClockSetResult result;
};

}  // namespace zelvori::test
