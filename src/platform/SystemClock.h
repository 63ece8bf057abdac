/*
 * Offers ticks, UTC time and the machine's zone through one object; the zone reference lives as
 * long as the clock.
 */
#pragma once

#include "platform/Clock.h"
#include "platform/SystemTimeZone.h"

namespace zelvori {

class SystemClock final : public Clock {
public:
    std::int64_t tickMs() const override;
    std::int64_t utcNowMs() const override;
    const TimeZone& zone() const override { return zone_; }

private:
    SystemTimeZone zone_;
};

}  // namespace zelvori
