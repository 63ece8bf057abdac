#pragma once

#include "platform/SystemTimeSetter.h"

namespace zelvori {

// Tries the first setter; when it is not permitted, asks the second (the
// system's time service, which may ask the user for authorisation).
class FallbackTimeSetter final : public SystemTimeSetter {
public:
    FallbackTimeSetter(SystemTimeSetter& first, SystemTimeSetter& second)
        : first_(first), second_(second) {}
    ClockSetResult setUtc(std::int64_t unixSeconds) override;

private:
    SystemTimeSetter& first_;
    SystemTimeSetter& second_;
};

}  // namespace zelvori
