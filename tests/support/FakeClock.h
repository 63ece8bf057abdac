#pragma once

#include "platform/Clock.h"

namespace zelvori::test {

// A clock that moves only when the test says so. Local time and the tick
// count move together.
class FakeClock final : public Clock {
public:
    explicit FakeClock(LocalDateTime start = LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0),
                       std::int64_t startTick = 1'000'000)
        : tick_(startTick), baseTick_(startTick), baseLocalMs_(start.epochMs()) {}

    std::int64_t tickMs() const override { return tick_; }
    LocalDateTime localNow() const override {
        return LocalDateTime::fromEpochMs(baseLocalMs_ + (tick_ - baseTick_));
    }

    void advance(std::int64_t ms) { tick_ += ms; }
    void setTick(std::int64_t tick) { tick_ = tick; }
    // Sets the wall clock without moving the tick count (a clock change).
    void setLocal(const LocalDateTime& t) {
        baseTick_ = tick_;
        baseLocalMs_ = t.epochMs();
    }

private:
    std::int64_t tick_;
    std::int64_t baseTick_;
    std::int64_t baseLocalMs_;
};

}  // namespace zelvori::test
