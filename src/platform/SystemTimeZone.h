#pragma once

#include "platform/TimeZone.h"

namespace zelvori {

// The machine's zone as the C library knows it (TZ, else /etc/localtime).
class SystemTimeZone final : public TimeZone {
public:
    std::int64_t offsetMsAt(std::int64_t utcMs) const override;
};

}  // namespace zelvori
