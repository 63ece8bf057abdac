/*
 * Offers two arrow pictures and emits chosen with true for the first and false for the second.
 * last_ names the picture highlighted last; the next hover, a move over the bare strip or hiding
 * the strip uses it to take that highlight off.
 */
#include "billing/ui/ArrowStrip.h"

#include <QMouseEvent>

#include "billing/ui/MenuArt.h"
#include "billing/ui/PictureItem.h"
#include "billing/ui/Twips.h"

namespace zelvori {

ArrowStrip::ArrowStrip(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("arow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, Qt sends move events only while a button is held, and a plain move over
    // the strip would not reach restoreLast.
    setMouseTracking(true);
    setFixedSize(twips(855), twips(375));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1d, 0x2b, 0x53));
    setPalette(pal);
    up_ = new PictureItem("up", "up", MenuArt::picture(11), MenuArt::picture(12), this);
    down_ = new PictureItem("down", "down", MenuArt::picture(13), MenuArt::picture(14), this);
    const int y = (height() - up_->height()) / 2;
    up_->move(2, y);
    down_->move(width() - down_->width() - 2, y);
    connect(up_, &PictureItem::moved, this, [this] { hover(up_); });
    connect(down_, &PictureItem::moved, this, [this] { hover(down_); });
    connect(up_, &PictureItem::clicked, this, [this] { emit chosen(true); });
    connect(down_, &PictureItem::clicked, this, [this] { emit chosen(false); });
}

void ArrowStrip::hover(PictureItem* item) {
    // The old highlight goes first: while the pointer moves within one picture, the reverse order
    // would turn off the highlight just set.
    restoreLast();
    item->setHighlighted(true);
    last_ = item->recordedName();
}

void ArrowStrip::restoreLast() {
    if (last_ == "up") up_->setHighlighted(false);
    if (last_ == "down") down_->setHighlighted(false);
}

void ArrowStrip::mouseMoveEvent(QMouseEvent* e) {
    restoreLast();
    e->accept();
}

void ArrowStrip::hideEvent(QHideEvent* e) {
    restoreLast();
    QWidget::hideEvent(e);
}

}  // namespace zelvori
