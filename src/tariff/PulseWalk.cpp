/*
 * Prices a session by walking from pulse to pulse. pulseStep looks up the slot at one instant and
 * says what it costs and where the next step begins; priceSession repeats it to the end, while
 * priceSessionInRuns takes all equal pulses of an hour at once. Both walks must give the same
 * result.
 */
#include "tariff/PulseWalk.h"

#include <algorithm>
#include <cmath>

namespace zelvori {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

std::int64_t untilNextWholeHour(std::int64_t wallMs) {
    // The second remainder keeps the result in 0..kHourMs-1 for times before 1970 too. On an exact
    // hour a full hour is left, so the wait is never 0.
    const std::int64_t into = ((wallMs % kHourMs) + kHourMs) % kHourMs;
    return kHourMs - into;
}

}  // namespace

PulseStep pulseStep(const TariffTable& table, const TimeZone& zone, std::int64_t startMs) {
    PulseStep s;
    s.startMs = startMs;
    s.local = zone.localAt(startMs);
    s.interval = interval_at(table, s.local);
    const TariffSlot* slot = table.slot(s.interval.row, s.interval.index);
    // The length is capped at 1e6 seconds before rounding, so the product fits the integer. A
    // length that rounds to 0 ms counts as no pulse, since a step of 0 would never end the walk.
    const std::int64_t pulseMs = slot != nullptr && std::isfinite(slot->pulseSeconds)
                                     ? std::llround(std::fmin(slot->pulseSeconds, 1e6) * 1000.0)
                                     : 0;
    if (slot == nullptr || pulseMs <= 0) {
        s.nextMs = startMs + untilNextWholeHour(s.local.epochMs());
        return s;
    }
    s.charged = true;
    s.price = slot->price;
    s.nextMs = startMs + pulseMs;
    return s;
}

SessionPrice priceSession(const TariffTable& table, const TimeZone& zone, std::int64_t fromMs,
                          std::int64_t toMs, const std::function<void(const PulseStep&)>& onPulse) {
    SessionPrice r;
    std::int64_t t = fromMs;
    // The test comes last, so the step at fromMs is taken even when toMs is not after it.
    do {
        const PulseStep s = pulseStep(table, zone, t);
        if (s.charged) {
            ++r.pulses;
            r.sum += s.price;
            if (onPulse) onPulse(s);
        }
        t = s.nextMs;
    } while (t < toMs);
    return r;
}

SessionPrice priceSessionInRuns(const TariffTable& table, const TimeZone& zone, std::int64_t fromMs,
                                std::int64_t toMs) {
    SessionPrice r;
    std::int64_t t = fromMs;
    do {
        const PulseStep s = pulseStep(table, zone, t);
        if (!s.charged) {
            t = s.nextMs;
            continue;
        }
        const std::int64_t pulseMs = s.nextMs - t;
        const std::int64_t wallMs = s.local.epochMs();
        const std::int64_t offsetMs = wallMs - t;
        // Pulses that begin before the wall clock's next whole hour (and before
        // the end) read the same day and hour, so the same slot.
        const std::int64_t hourEnd = t + untilNextWholeHour(wallMs);
        const std::int64_t limit = std::min(hourEnd, toMs);
        // Counts the pulses that begin before limit, rounding up: with 150000 ms left and pulses
        // of 60000 ms, 149999 / 60000 + 1 = 3, beginning at 0, 60000 and 120000. A pulse that
        // would begin exactly at limit belongs to the next round.
        std::int64_t n = limit > t ? (limit - t - 1) / pulseMs + 1 : 1;
        if (n > 1 && zone.offsetMsAt(t + (n - 1) * pulseMs) != offsetMs) n = 1;
        for (std::int64_t k = 0; k < n; ++k) r.sum += s.price;
        r.pulses += n;
        t += n * pulseMs;
    } while (t < toMs);
    return r;
}

}  // namespace zelvori
