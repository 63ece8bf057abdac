#pragma once

#include <QDBusConnection>

#include "platform/PowerControl.h"

namespace zelvori {

// Asks the login manager (logind) on the system bus to switch the computer
// off. Not forced: programs holding an inhibitor are respected, and polkit
// decides whether this user may.
class LogindPowerControl final : public PowerControl {
public:
    explicit LogindPowerControl(QDBusConnection bus = QDBusConnection::systemBus())
        : bus_(std::move(bus)) {}
    PowerOffResult powerOff() override;

private:
    QDBusConnection bus_;
};

}  // namespace zelvori
