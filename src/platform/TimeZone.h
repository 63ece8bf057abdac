#pragma once

#include <cstdint>

#include "platform/LocalDateTime.h"

namespace zelvori {

// How real instants (milliseconds since 1970-01-01 00:00 UTC) and the local
// wall clock map onto each other. The operator bills real time while his
// tariff tables and the invoice files speak wall-clock time, and the two part
// twice a year where summer time begins and ends.
class TimeZone {
public:
    virtual ~TimeZone() = default;
    // How far the wall clock runs ahead of UTC at the instant.
    virtual std::int64_t offsetMsAt(std::int64_t utcMs) const = 0;

    LocalDateTime localAt(std::int64_t utcMs) const;

    // The instants a wall-clock time names: one, two where the clock is set
    // back (the repeated hour; `earlier` is the first pass), none where it is
    // set forward (`earlier` and `later` are then where the same reading with
    // the offset in force before the jump lands, past the gap).
    struct Instants {
        enum class Kind { Unique, Ambiguous, Gap };
        Kind kind = Kind::Unique;
        std::int64_t earlier = 0;
        std::int64_t later = 0;
    };
    Instants instantsOf(const LocalDateTime& local) const;
    // The instant a stored wall-clock time most likely meant: the one nearer
    // to `hintUtcMs` when the reading is ambiguous.
    std::int64_t instantNear(const LocalDateTime& local, std::int64_t hintUtcMs) const;
    // The first instant at which the wall clock reads `local` or later: the
    // reading itself, its first pass when repeated, or the moment the clock
    // jumps past it in spring.
    std::int64_t firstInstantReading(const LocalDateTime& local) const;
};

// A zone whose clock never changes: UTC itself, or a fixed offset.
class FixedOffsetZone final : public TimeZone {
public:
    explicit FixedOffsetZone(std::int64_t offsetMs = 0) : offsetMs_(offsetMs) {}
    std::int64_t offsetMsAt(std::int64_t) const override { return offsetMs_; }

private:
    std::int64_t offsetMs_;
};

const TimeZone& utcZone();

}  // namespace zelvori
