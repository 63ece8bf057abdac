#include "tariff/PulseWalk.h"

#include <cmath>

#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;

std::int64_t nextWholeHour(std::int64_t ms) {
    std::int64_t h = ms / kHourMs;
    if (ms < 0 && ms % kHourMs != 0) --h;
    return (h + 1) * kHourMs;
}

}  // namespace

PulseStep pulseStep(const TariffTable& table, std::int64_t startMs) {
    PulseStep s;
    s.startMs = startMs;
    s.interval = interval_at(table, LocalDateTime::fromEpochMs(startMs));
    const TariffSlot* slot = table.slot(s.interval.row, s.interval.index);
    const std::int64_t pulseMs = slot != nullptr && std::isfinite(slot->pulseSeconds)
                                     ? std::llround(std::fmin(slot->pulseSeconds, 1e6) * 1000.0)
                                     : 0;
    if (slot == nullptr || pulseMs <= 0) {
        s.nextMs = nextWholeHour(startMs);
        return s;
    }
    s.charged = true;
    s.price = slot->price;
    s.nextMs = startMs + pulseMs;
    return s;
}

SessionPrice priceSession(const TariffTable& table, std::int64_t fromMs, std::int64_t toMs,
                          const std::function<void(const PulseStep&)>& onPulse) {
    SessionPrice r;
    std::int64_t t = fromMs;
    do {
        const PulseStep s = pulseStep(table, t);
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
