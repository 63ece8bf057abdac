#pragma once

#include <cstdint>

#include "platform/LocalDateTime.h"

namespace zelvori {

// The one way the core learns the time. Production reads the system; tests
// advance a fake by hand, so hours of a session run in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds, 64-bit so that nothing wraps while a machine stays up.
    virtual std::int64_t tickMs() const = 0;
    // The local wall-clock date and time.
    virtual LocalDateTime localNow() const = 0;
};

}  // namespace zelvori
