#pragma once

#include <QDBusConnection>

#include "platform/SystemTimeSetter.h"

namespace zelvori {

// Asks systemd-timedated over the system bus to set the clock; polkit decides
// whether this user may, and may ask for a password.
class TimedatedTimeSetter final : public SystemTimeSetter {
public:
    explicit TimedatedTimeSetter(QDBusConnection bus = QDBusConnection::systemBus())
        : bus_(std::move(bus)) {}
    ClockSetResult setUtc(std::int64_t unixSeconds) override;

private:
    QDBusConnection bus_;
};

}  // namespace zelvori
