/*
 * Shows either a normal or a lit picture and turns mouse events into signals. Both pictures are
 * made once by the constructor, and setLit swaps between them. Pointer movement emits hovered but
 * leaves the picture alone. The plain copies stay unmarked, so setBadge can change or remove the
 * dot by starting from them again.
 */
#include "monitor/ui/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelvori {

ImageButton::ImageButton(const QString& objectName, const QString& tag, ButtonPictures::Kind kind,
                         QSize size, QWidget* parent)
    : QLabel(parent), tag_(tag) {
    setObjectName(objectName);
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    normal_ = ButtonPictures::picture(kind, false, size, dpr);
    lit_pm_ = ButtonPictures::picture(kind, true, size, dpr);
    plainNormal_ = normal_;
    plainLit_ = lit_pm_;
    setFixedSize(size);
    setPixmap(normal_);
    // Without tracking, move events would arrive only while a button is held, and hovered would
    // miss a passing pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    setPixmap(lit ? lit_pm_ : normal_);
}

void ImageButton::setBadge(std::optional<QColor> colour) {
    auto badged = [&colour](const QPixmap& plain) {
        if (!colour) return plain;
        QPixmap pm = plain;
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Painting uses logical units: 48 pixels at ratio 2 make 24, so the dot is 12 wide and
        // starts at x = 11.5.
        const QSizeF s = QSizeF(pm.size()) / pm.devicePixelRatio();
        const qreal d = std::min(s.width(), s.height()) * 0.5;
        p.setPen(QPen(QColor(20, 20, 20), 0.8));
        p.setBrush(*colour);
        p.drawEllipse(QRectF(s.width() - d - 0.5, 0.5, d, d));
        return pm;
    };
    badge_ = colour;
    normal_ = badged(plainNormal_);
    lit_pm_ = badged(plainLit_);
    setPixmap(lit_ ? lit_pm_ : normal_);
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
    emit pressed(e->button());
    e->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    // The pressed widget also receives a release outside itself, which must not count as a click.
    if (rect().contains(e->position().toPoint())) emit clicked(e->button());
    e->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent* e) {
    emit hovered();
    e->accept();
}

}  // namespace zelvori
