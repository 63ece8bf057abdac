#pragma once

#include <QObject>

class QSystemTrayIcon;

namespace zelvori {

// The icon in the notification area: CreateIcon / DeleteIcon and its clicks.
// Made only when the desktop has a notification area.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent);
    static bool available();

    void create();
    void remove();
    bool present() const;
    void setTip(const QString& tip);

signals:
    void leftButtonDown();
    void rightButtonDown();

private:
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace zelvori
