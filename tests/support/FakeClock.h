#pragma once

#include "platform/Clock.h"

namespace zelvori::test {

// A clock that moves only when the test says so. The real instant and the
// tick count move together; the wall clock reads the instant through the
// zone (UTC unless the test gives one with summer time).
class FakeClock final : public Clock {
public:
    explicit FakeClock(LocalDateTime start = LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0),
                       std::int64_t startTick = 1'000'000, const TimeZone& zone = utcZone())
        : tick_(startTick),
          baseTick_(startTick),
          baseUtcMs_(zone.instantsOf(start).earlier),
          zone_(&zone) {}

    std::int64_t tickMs() const override { return tick_; }
    std::int64_t utcNowMs() const override { return baseUtcMs_ + (tick_ - baseTick_); }
    const TimeZone& zone() const override { return *zone_; }

    void advance(std::int64_t ms) { tick_ += ms; }
    void setTick(std::int64_t tick) { tick_ = tick; }
    // Sets the wall clock without moving the tick count (a clock change); a
    // reading of the repeated hour means its first pass.
    void setLocal(const LocalDateTime& t) { setUtc(zone_->instantsOf(t).earlier); }
    void setUtc(std::int64_t utcMs) {
        baseTick_ = tick_;
        baseUtcMs_ = utcMs;
    }

private:
    std::int64_t tick_;
    std::int64_t baseTick_;
    std::int64_t baseUtcMs_;
    const TimeZone* zone_;
};

}  // namespace zelvori::test
