/*
 * Sends one Notify call per notification over D-Bus, joining the session bus on first use unless
 * the constructor was given a connection.
 */
#include "platform/qt/DBusDesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace zelvori {

DBusDesktopNotifier::DBusDesktopNotifier(QString appName) : appName_(std::move(appName)) {}

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection bus, QString appName)
    : bus_(std::move(bus)), appName_(std::move(appName)) {}

void DBusDesktopNotifier::notify(const std::string& summary, const std::string& body) {
    if (!bus_) bus_ = QDBusConnection::sessionBus();
    if (!bus_->isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The order and types follow the Notify signature, so the uint and int casts matter. The 0
    // replaces no earlier notification, and the last value is the display time in milliseconds.
    call << appName_ << uint(0) << QStringLiteral("dialog-warning")
         << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
         << QVariantMap() << int(kShownMs);
    bus_->send(call);
}

}  // namespace zelvori
