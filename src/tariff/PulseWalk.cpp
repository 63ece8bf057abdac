#include "tariff/PulseWalk.h"

#include <cmath>

namespace zelvori {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

std::int64_t untilNextWholeHour(std::int64_t wallMs) {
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

}  // namespace zelvori
