#pragma once

#include "platform/SystemTimeSetter.h"

namespace zelvori {

// Sets the clock directly; works only for a process allowed to (CAP_SYS_TIME).
class ClockSettimeSetter final : public SystemTimeSetter {
public:
    ClockSetResult setUtc(std::int64_t unixSeconds) override;
};

}  // namespace zelvori
