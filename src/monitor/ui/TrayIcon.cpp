#include "monitor/ui/TrayIcon.h"

#include <QSystemTrayIcon>

#include "monitor/ui/ButtonPictures.h"

namespace zelvori {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(ButtonPictures::appIcon(), this);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
            emit leftButtonDown();
        } else if (r == QSystemTrayIcon::Context) {
            emit rightButtonDown();
        }
    });
}

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::create() { icon_->show(); }
void TrayIcon::remove() { icon_->hide(); }
bool TrayIcon::present() const { return icon_->isVisible(); }
void TrayIcon::setTip(const QString& tip) { icon_->setToolTip(tip); }

}  // namespace zelvori
