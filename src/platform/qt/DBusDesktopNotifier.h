#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

#include "platform/DesktopNotifier.h"

namespace zelvori {

// The desktop's notifications through org.freedesktop.Notifications on the
// session bus. The message is sent without waiting for an answer: where no
// notification service runs (or no session bus) the bus's error is dropped
// and nothing is shown.
class DBusDesktopNotifier final : public DesktopNotifier {
public:
    static constexpr int kShownMs = 10'000;

    // On the session bus, joined at the first notification: a start that
    // warns of nothing costs no connection (nor, where no bus runs, the
    // launch of one).
    explicit DBusDesktopNotifier(QString appName = QStringLiteral("Zelvori"));
    explicit DBusDesktopNotifier(QDBusConnection bus, QString appName = QStringLiteral("Zelvori"));

    void notify(const std::string& summary, const std::string& body) override;

private:
    std::optional<QDBusConnection> bus_;
    QString appName_;
};

}  // namespace zelvori
