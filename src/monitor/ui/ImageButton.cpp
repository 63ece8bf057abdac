#include "monitor/ui/ImageButton.h"

#include <QMouseEvent>

namespace zelvori {

ImageButton::ImageButton(const QString& objectName, const QString& tag, ButtonPictures::Kind kind,
                         QSize size, QWidget* parent)
    : QLabel(parent), tag_(tag) {
    setObjectName(objectName);
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    normal_ = ButtonPictures::picture(kind, false, size, dpr);
    lit_pm_ = ButtonPictures::picture(kind, true, size, dpr);
    setFixedSize(size);
    setPixmap(normal_);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    setPixmap(lit ? lit_pm_ : normal_);
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
    emit pressed(e->button());
    e->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) emit clicked(e->button());
    e->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent* e) {
    emit hovered();
    e->accept();
}

}  // namespace zelvori
