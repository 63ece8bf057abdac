#include "billing/ui/PictureItem.h"

#include <QMouseEvent>

namespace zelvori {

PictureItem::PictureItem(const QString& objectName, QString recordedName, QPixmap normal,
                         QPixmap highlighted, QWidget* parent)
    : QLabel(parent),
      recordedName_(std::move(recordedName)),
      normal_(std::move(normal)),
      highlighted_pm_(std::move(highlighted)) {
    setObjectName(objectName);
    setMouseTracking(true);
    setPixmap(normal_);
    if (!normal_.isNull()) setFixedSize(normal_.size());
}

void PictureItem::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    setPixmap(on && !highlighted_pm_.isNull() ? highlighted_pm_ : normal_);
}

void PictureItem::mouseMoveEvent(QMouseEvent* e) {
    emit moved();
    e->accept();
}

void PictureItem::mousePressEvent(QMouseEvent* e) {
    // A label lets a press through to its parent, and a press on the menu's
    // background closes the menu: the press on an item must end here, or the
    // menu is gone before the release that chooses the item.
    e->accept();
}

void PictureItem::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    e->accept();
}

}  // namespace zelvori
