/*
 * Asks logind over the system bus to power off and turns its reply, or the bus error, into a
 * PowerOffResult.
 */
#include "platform/qt/LogindPowerControl.h"

#include <QDBusError>
#include <QDBusMessage>

namespace zelvori {

PowerOffResult LogindPowerControl::powerOff() {
    if (!bus_) bus_ = QDBusConnection::systemBus();
    if (!bus_->isConnected()) return {false, bus_->lastError().message().toStdString()};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // interactive: polkit may ask the user, who is at the screen after the countdown.
    call << true;
    call.setInteractiveAuthorizationAllowed(true);
    // The caller's thread blocks for up to 120000 ms, two minutes, which leaves time to answer a
    // polkit dialog. Success means logind accepted the request.
    const QDBusMessage reply = bus_->call(call, QDBus::Block, 120000);
    if (reply.type() == QDBusMessage::ReplyMessage) return {true, ""};
    return {false, reply.errorMessage().toStdString()};
}

}  // namespace zelvori
