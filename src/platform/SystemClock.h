#pragma once

#include "platform/Clock.h"

namespace zelvori {

class SystemClock final : public Clock {
public:
    std::int64_t tickMs() const override;
    LocalDateTime localNow() const override;
};

}  // namespace zelvori
