#pragma once

#include <QDBusConnection>
#include <optional>

#include "platform/PowerControl.h"

namespace zelvori {

// Asks the login manager (logind) on the system bus to switch the computer
// off. Not forced: programs holding an inhibitor are respected, and polkit
// decides whether this user may.
class LogindPowerControl final : public PowerControl {
public:
    // The system bus, joined only when a power-off is asked for.
    LogindPowerControl() = default;
    explicit LogindPowerControl(QDBusConnection bus) : bus_(std::move(bus)) {}
    PowerOffResult powerOff() override;

private:
    std::optional<QDBusConnection> bus_;
};

}  // namespace zelvori
