/*
 * Shows a small frameless warning with a blinking picture, a title and an amount, which the user
 * can drag about or dismiss. The constructor fixes the size and places the labels by hand;
 * setTexts fills them and bringToFront puts the window on the screen. Showing and hiding the
 * window start and stop the blinking, and dismissal hides it before the signal goes out. Each
 * pop-up enters itself in a shared list when built and leaves it when destroyed, which is how
 * firstShown finds one.
 */
#include "monitor/ui/WarningPopup.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include "monitor/WindowGeometry.h"

namespace zelvori {

namespace {

const QColor kFace(255, 248, 214);
const QColor kEdge(176, 120, 20);

// A warning sign: a yellow triangle with an exclamation mark.
QPixmap warningPicture(QSize size, qreal dpr) {
    // The pixmap holds device pixels while the drawing below uses logical ones: 40 by 40 at a
    // ratio of 1.5 gives 60 by 60.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline, which reaches 0.75 beyond the path, inside the picture.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 2, -1.5, -1.5);
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top());
    tri.lineTo(r.right(), r.bottom());
    tri.lineTo(r.left(), r.bottom());
    tri.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 226, 90));
    g.setColorAt(1, QColor(240, 170, 20));
    p.setPen(QPen(QColor(120, 70, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    const qreal w = r.width() / 9;
    const qreal cx = r.center().x();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 10));
    // The bar ends at 0.32 + 0.36 = 0.68 of the height and the dot is centred at 0.86, which
    // leaves a gap between them.
    p.drawRoundedRect(QRectF(cx - w / 2, r.top() + r.height() * 0.32, w, r.height() * 0.36), w / 2,
                      w / 2);
    p.drawEllipse(QPointF(cx, r.bottom() - r.height() * 0.14), w * 0.6, w * 0.6);
    return pm;
}

// The list does not own the pop-ups. Being local to the function, it is built at the first call.
std::vector<WarningPopup*>& livePopups() {
    static std::vector<WarningPopup*> popups;
    return popups;
}

}  // namespace

// With several on the screen, the one built earliest is returned, since the list keeps the order
// of construction.
WarningPopup* WarningPopup::firstShown() {
    for (WarningPopup* w : livePopups()) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

// Without this the list would keep a dangling pointer, which firstShown would then follow.
WarningPopup::~WarningPopup() {
    auto& popups = livePopups();
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
}

WarningPopup::WarningPopup(int twipsPerPixel, QWidget* parent)
    : QWidget(parent), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {
    livePopups().push_back(this);
    setObjectName("mesaj");
    setWindowTitle("Zelvori");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // At 15 twips per pixel this is 3900 / 15 = 260 by 1245 / 15 = 83 pixels.
    setFixedSize(twipsToPx(kWidthTwips, tpp_), twipsToPx(kHeightTwips, tpp_));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::WindowText, QColor(60, 30, 0));
    setPalette(pal);
    setAutoFillBackground(true);

    const int h = height();
    // At a height of 83 the side is min(67, 40) = 40; the picture then spans 10 to 50 across and
    // the texts start at 56, 196 pixels wide.
    const int side = std::min(h - 16, 40);
    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(10, (h - side) / 2, side, side);
    image1_->setPixmap(warningPicture(image1_->size(), devicePixelRatioF()));

    const int left = side + 16;
    f_ = new QLabel(this);
    f_->setObjectName("F");
    f_->setGeometry(left, 8, width() - left - 8, h / 2 - 8);
    f_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont ff = f_->font();
    ff.setPointSize(10);
    ff.setBold(true);
    f_->setFont(ff);

    suma_ = new QLabel(this);
    suma_->setObjectName("suma");
    suma_->setGeometry(left, h / 2, width() - left - 8, h / 2 - 8);
    suma_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont sf = suma_->font();
    sf.setPointSize(14);
    sf.setBold(true);
    suma_->setFont(sf);
    // The labels inherit the brown text colour of the window's palette; the amount alone gets a
    // red of its own.
    QPalette sp = suma_->palette();
    sp.setColor(QPalette::WindowText, QColor(180, 20, 20));
    suma_->setPalette(sp);

    // The filter sees a press on a label before the window could take it as the start of a drag.
    for (QLabel* l : {f_, suma_}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }

    blink_ = new QTimer(this);
    blink_->setInterval(kBlinkMs);
    // The labels have fixed places and no layout, so hiding the picture moves nothing else.
    connect(blink_, &QTimer::timeout, this, [this] { image1_->setVisible(!image1_->isVisible()); });
}

void WarningPopup::setTexts(const WarningTexts& texts) {
    const QString f = QString::fromStdString(texts.title);
    const QString s = QString::fromStdString(texts.amount);
    if (f_->text() != f) {
        f_->setText(f);
        // The month-limit title is long: its letters shrink until it fits.
        QFont font = f_->font();
        // Each new title starts again at 10 points, so a short one after a long one regains its
        // full size. One too wide at 10 and 9 but fitting at 8 stays at 8; one that never fits is
        // left at 7.
        for (int points = 10; points >= 7; --points) {
            font.setPointSize(points);
            if (QFontMetrics(font).horizontalAdvance(f.trimmed()) <= f_->width()) break;
        }
        f_->setFont(font);
    }
    if (suma_->text() != s) suma_->setText(s);
    suma_->show();
}

void WarningPopup::bringToFront(bool focus) {
    if (!placed_) {
        // The first time in the middle of the screen; then where the user left it.
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - rect().center());
        }
    }
    // dismiss() clears this flag, so it has to be set again. Changing a window flag hides a
    // visible window in Qt, hence show() comes after it.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
    if (focus) activateWindow();
}

void WarningPopup::dismiss() {
    // No drag may carry over to the next time the window is shown.
    dragging_ = false;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    hide();
    emit dismissed();
}

bool WarningPopup::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == f_ || watched == suma_) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        dismiss();
        // The press is used up here, so mousePressEvent does not see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WarningPopup::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    grab_ = e->position().toPoint();
}

void WarningPopup::mouseMoveEvent(QMouseEvent* e) {
    // The window has no frame, so pointer minus grab point is its corner: grabbed at (30, 20) with
    // the pointer at (530, 320), it moves to (500, 300).
    if (dragging_ && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - grab_);
}

void WarningPopup::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragging_ = false;
}

void WarningPopup::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dismiss();
}

void WarningPopup::showEvent(QShowEvent* e) {
    // The last hiding may have come in the dark half of a blink, so the picture is put back first.
    image1_->show();
    blink_->start();
    QWidget::showEvent(e);
}

void WarningPopup::hideEvent(QHideEvent* e) {
    blink_->stop();
    QWidget::hideEvent(e);
}

void WarningPopup::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(kEdge, 2));
    // The pen is 2 wide and centred on its line, so an inset of 1 makes the border cover exactly
    // the outermost 2 pixels.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace zelvori
