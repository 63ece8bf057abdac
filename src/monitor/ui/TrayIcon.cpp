#include "monitor/ui/TrayIcon.h"

#include <QSystemTrayIcon>

#include "monitor/ui/ButtonPictures.h"

namespace zelvori {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(ButtonPictures::appIcon(), this);
    // Queued: Qt reports the click from inside the icon window's own mouse
    // handling, and what a click does (the strip or the mini window in the
    // icon's place) takes the icon away, which deletes that window. Removed
    // there and then, Qt goes on with a window that is gone (for the right
    // button it still sends the context-menu event) and the program crashes.
    connect(
        icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
                emit leftButtonDown();
            } else if (r == QSystemTrayIcon::Context) {
                emit rightButtonDown();
            }
        },
        Qt::QueuedConnection);
}

bool TrayIcon::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::create() {
    icon_->show();
}
void TrayIcon::remove() {
    icon_->hide();
}
bool TrayIcon::present() const {
    return icon_->isVisible();
}
void TrayIcon::setTip(const QString& tip) {
    // Each change goes out to the notification area; the same tip need not.
    if (icon_->toolTip() != tip) icon_->setToolTip(tip);
}

}  // namespace zelvori
