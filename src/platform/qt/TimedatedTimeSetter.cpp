#include "platform/qt/TimedatedTimeSetter.h"

#include <QDBusError>
#include <QDBusMessage>

namespace zelvori {

ClockSetResult TimedatedTimeSetter::setUtc(std::int64_t unixSeconds) {
    if (!bus_.isConnected()) {
        return {ClockSetResult::Status::Failed, bus_.lastError().message().toStdString()};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // usec_utc, relative, interactive: an absolute time, and let polkit ask the user.
    call << static_cast<qlonglong>(unixSeconds * 1000000) << false << true;
    call.setInteractiveAuthorizationAllowed(true);
    // A polkit dialog may wait for the user; give them time to answer.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 120000);
    if (reply.type() == QDBusMessage::ReplyMessage) return {};
    const QString name = reply.errorName();
    const bool denied = name.contains(QStringLiteral("AccessDenied")) ||
                        name.contains(QStringLiteral("InteractiveAuthorizationRequired"));
    return {denied ? ClockSetResult::Status::NotPermitted : ClockSetResult::Status::Failed,
            reply.errorMessage().toStdString()};
}

}  // namespace zelvori
