#include "platform/TimeZone.h"

#include <algorithm>
#include <cstdlib>

namespace zelvori {
namespace {

// Offsets change at most once within this span around any instant, in every
// zone in use, so looking this far to either side finds both candidates.
constexpr std::int64_t kAround = 86'400'000;

}  // namespace

LocalDateTime TimeZone::localAt(std::int64_t utcMs) const {
    return LocalDateTime::fromEpochMs(utcMs + offsetMsAt(utcMs));
}

TimeZone::Instants TimeZone::instantsOf(const LocalDateTime& local) const {
    const std::int64_t wall = local.epochMs();
    // A candidate instant is the reading less one of the offsets in force
    // nearby; it is real when its own offset is that offset.
    const std::int64_t before = offsetMsAt(wall - kAround);
    const std::int64_t after = offsetMsAt(wall + kAround);
    const std::int64_t a = wall - before;
    const std::int64_t b = wall - after;
    const bool aReal = offsetMsAt(a) == before;
    const bool bReal = offsetMsAt(b) == after;
    Instants r;
    if (aReal && bReal && a != b) {
        r.kind = Instants::Kind::Ambiguous;
        r.earlier = std::min(a, b);
        r.later = std::max(a, b);
    } else if (aReal || bReal) {
        r.earlier = r.later = aReal ? a : b;
    } else {
        r.kind = Instants::Kind::Gap;
        r.earlier = r.later = a;
    }
    return r;
}

std::int64_t TimeZone::instantNear(const LocalDateTime& local, std::int64_t hintUtcMs) const {
    const Instants i = instantsOf(local);
    return std::llabs(i.later - hintUtcMs) < std::llabs(i.earlier - hintUtcMs) ? i.later
                                                                               : i.earlier;
}

std::int64_t TimeZone::firstInstantReading(const LocalDateTime& local) const {
    const Instants i = instantsOf(local);
    if (i.kind != Instants::Kind::Gap) return i.earlier;
    // Before the jump the clock reads less, after it more: find the jump.
    const std::int64_t wall = local.epochMs();
    std::int64_t lo = wall - offsetMsAt(wall + kAround);
    std::int64_t hi = i.earlier;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (localAt(mid).epochMs() >= wall) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return hi;
}

const TimeZone& utcZone() {
    static const FixedOffsetZone zone;
    return zone;
}

}  // namespace zelvori
