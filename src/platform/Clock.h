#pragma once

#include <cstdint>

#include "platform/LocalDateTime.h"
#include "platform/TimeZone.h"

namespace zelvori {

// The one way the core learns the time. Production reads the system; tests
// advance a fake by hand, so hours of a session run in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds, 64-bit so that nothing wraps while a machine stays up.
    virtual std::int64_t tickMs() const = 0;
    // The real instant: milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcNowMs() const = 0;
    // How that instant reads on the local wall clock.
    virtual const TimeZone& zone() const = 0;

    // The local wall-clock date and time.
    LocalDateTime localNow() const { return zone().localAt(utcNowMs()); }
};

}  // namespace zelvori
