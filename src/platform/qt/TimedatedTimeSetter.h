#pragma once

#include "platform/SystemTimeSetter.h"

namespace zelvori {

// Asks systemd-timedated over the system bus to set the clock; polkit decides
// whether this user may, and may ask for a password.
class TimedatedTimeSetter final : public SystemTimeSetter {
public:
    ClockSetResult setUtc(std::int64_t unixSeconds) override;
};

}  // namespace zelvori
