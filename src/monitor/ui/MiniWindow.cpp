/*
 * Lays out the small borderless window with its time, status picture and cost, and fills it from
 * MiniWindowModel. refresh remembers the DisplayFigures it is given and has the model turn them
 * into texts, colours and tooltips for fill, so that a click can redraw from the remembered
 * figures without waiting for new ones. Mouse input goes through one press, drag and release
 * sequence, fed by eventFilter for the watched labels and by the window's own handlers elsewhere.
 * A drag moves the window and saves its place, while a click on a label other than red_ toggles
 * the figures.
 */
#include "monitor/ui/MiniWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "common/ui/WindowPlacement.h"
#include "monitor/WindowGeometry.h"
#include "monitor/ui/FigureLabel.h"

namespace zelvori {

namespace {

QColor qcolor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

const QColor kFace(236, 233, 224);
const QColor kEdge(120, 124, 136);
const QColor kCostPanel(26, 32, 46);

void setColor(QLabel* l, const QColor& c) {
    // fill runs at every refresh; returning on an equal colour spares the label a palette change
    // and the repaint that comes with it.
    if (l->palette().color(QPalette::WindowText) == c) return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

void setTip(QLabel* l, const std::string& tip) {
    const QString t = qs(tip);
    if (l->toolTip() != t) l->setToolTip(t);
}

void setText(QLabel* l, const std::string& text) {
    const QString t = qs(text);
    if (l->text() != t) l->setText(t);
}

// The status picture: lit while a connection is confirmed, grey otherwise.
QPixmap statusPixmap(bool running, QSize size, std::optional<bool> reachable = std::nullopt) {
    QPixmap pm(size);
    // A new QPixmap has undefined contents, so it is cleared before the round shape is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() / 1.3);
    // A known failure to reach wins over running and gives red. When reachable is unset or true,
    // running decides between green and grey.
    if (reachable && !*reachable) {
        g.setColorAt(0, QColor(255, 190, 180));
        g.setColorAt(1, QColor(200, 40, 30));
    } else if (running) {
        g.setColorAt(0, QColor(190, 255, 190));
        g.setColorAt(1, QColor(30, 150, 60));
    } else {
        g.setColorAt(0, QColor(225, 225, 225));
        g.setColorAt(1, QColor(128, 128, 128));
    }
    p.setPen(QPen(QColor(70, 70, 70), 1.0));
    p.setBrush(g);
    p.drawEllipse(r);
    return pm;
}

QPixmap redPixmap(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 30, 30));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    return pm;
}

}  // namespace

// scale_ follows from the twips per pixel: 15 gives 1.0 and 12 gives 1.25. A value of zero or
// below is replaced by 15, which also keeps the division valid.
MiniWindow::MiniWindow(SettingsStore& store, DisplayPresenter& presenter, int twipsPerPixel,
                       QWidget* parent)
    : QWidget(parent),
      model_(store, presenter),
      tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15),
      scale_(15.0 / tpp_) {
    setObjectName("small");
    setWindowTitle("Zelvori");
    // Borderless, above the other windows, and kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Never activated, it would otherwise never show its tooltips.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFixedSize(twipsToPx(MiniWindowModel::kWidthTwips, tpp_),
                 twipsToPx(MiniWindowModel::kHeightTwips, tpp_));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // Each number is 17 wide and the colon after it 4, so the next one starts 21 further on: 3,
    // 24, 45.
    const int xs[] = {3, 24, 45};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = addLabel("label1", "00", {xs[i], 3, 17, 18}, 10);
        l->setAlignment(Qt::AlignCenter);
        time_[static_cast<std::size_t>(i)] = l;
        if (i < 2) addLabel("", ":", {xs[i] + 17, 3, 4, 17}, 10)->setAlignment(Qt::AlignCenter);
    }
    image7_ = addLabel("Image7", "", {66, 6, 12, 12}, 8);
    setStatusPicture(false);

    red_ = addLabel("red", "", {80, 8, 7, 8}, 8);
    red_->setPixmap(redPixmap(red_->size()));
    red_->hide();

    dsum_ = new QFrame(this);
    dsum_->setObjectName("dsum");
    dsum_->setGeometry(scaled({89, 2, 46, 20}));
    dsum_->setAutoFillBackground(true);
    QPalette dp = dsum_->palette();
    dp.setColor(QPalette::Window, kCostPanel);
    dsum_->setPalette(dp);

    cost_ = addLabel("Label4", "0", {91, 3, 42, 18}, 9);
    cost_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setColor(cost_, QColor(255, 128, 0));
    // The cost label is a sibling of the panel, not its child, so the stacking order has to keep
    // it on top.
    cost_->raise();

    // These labels are watched so that they can be clicked as well as dragged. The other labels
    // ignore mouse events, which Qt then passes on to the window's own handlers.
    for (QLabel* l : {time_[0], time_[1], time_[2], cost_, red_}) {
        l->installEventFilter(this);
        l->setMouseTracking(true);
    }
    setMouseTracking(true);
    // Default figures give the labels their texts and colours before the first refresh.
    fill(model_.figures(DisplayFigures{}));
}

MiniWindow::~MiniWindow() = default;

QRect MiniWindow::scaled(QRect r) const {
    auto s = [this](int v) { return static_cast<int>(v * scale_ + 0.5); };
    return {s(r.x()), s(r.y()), s(r.width()), s(r.height())};
}

// Takes its rectangle in layout pixels. Without a parent argument the label belongs to the window,
// and an empty name leaves the object name unset.
QLabel* MiniWindow::addLabel(const char* name, const QString& text, QRect g, int pointSize,
                             QWidget* parent) {
    auto* l = new FigureLabel(text, parent ? parent : this);
    if (*name) l->setObjectName(name);
    l->setGeometry(scaled(g));
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

void MiniWindow::placeFromSettings() {
    if (const auto p = model_.storedPlace(tpp_)) {
        move(p->x, p->y);
    } else {
        move(twipsToPx(kStripLeftTwips, tpp_), twipsToPx(kStripTopTwips, tpp_));
    }
}

void MiniWindow::setStatusPicture(bool running) {
    // pictureSet_ lets the first call through: the constructor passes false, and that picture has
    // to be drawn even if running_ is already false.
    if (pictureSet_ && running == running_) return;
    running_ = running;
    pictureSet_ = true;
    image7_->setPixmap(statusPixmap(running, image7_->size(), reachable_));
}

void MiniWindow::setReachable(std::optional<bool> reachable) {
    if (reachable == reachable_) return;
    reachable_ = reachable;
    image7_->setPixmap(statusPixmap(running_, image7_->size(), reachable_));
}

void MiniWindow::fill(const MiniFigures& m) {
    for (QLabel* l : time_) {
        // The window's palette is asked here, not the label's, because setColor overwrites the
        // label's own text colour.
        setColor(l, m.timeInWindowTextColour ? palette().color(QPalette::WindowText)
                                             : qcolor(m.timeColor));
        setTip(l, m.timeToolTip);
    }
    setText(time_[0], m.hours);
    setText(time_[1], m.minutes);
    setText(time_[2], m.seconds);
    setText(cost_, m.cost);
    setColor(cost_, qcolor(m.costColor));
    setTip(cost_, m.costToolTip);
}

void MiniWindow::refresh(const DisplayFigures& f) {
    // Kept for eventFilter, which fills the labels again after a toggle.
    lastFigures_ = f;
    setStatusPicture(f.sessionRunning);
    fill(model_.figures(f));
    red_->setVisible(model_.redMark());
}

void MiniWindow::sessionEnded() {
    model_.sessionEnded();
    red_->hide();
    setText(cost_, "0");
}

void MiniWindow::setDisconnectArmed(bool armed) {
    model_.setDisconnectArmed(armed);
    // The mark changes at once here instead of waiting for the next refresh to ask the model.
    red_->setVisible(armed);
}

void MiniWindow::tick(bool stripHidden) {
    if (!isVisible()) return;
    if (stripHidden) {
        if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            // Qt hides a window whose flags change, so it has to be shown again. The test above
            // keeps this from happening at every tick.
            QWidget::show();
        }
        raise();
    }
    if (keepWindowOnItsScreen(*this)) model_.savePlace({x(), y()}, tpp_);
}

// inWindow must be relative to the window, not to a label, because drag subtracts it from the
// global position to get the window's corner.
void MiniWindow::press(QMouseEvent* e, QPoint inWindow) {
    if (e->button() != Qt::LeftButton) return;
    drag_.active = true;
    drag_.moved = false;
    drag_.grab = inWindow;
    drag_.pressGlobal = e->globalPosition().toPoint();
}

void MiniWindow::drag(QMouseEvent* e) {
    if (!drag_.active) return;
    const QPoint g = e->globalPosition().toPoint();
    // Once the pointer has gone far enough, moved stays set until the next press, so coming back
    // to the start does not turn the drag into a click.
    if ((g - drag_.pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        drag_.moved = true;
    }
    // With the window grabbed at (10, 5) and the pointer at (210, 105), the corner goes to (200,
    // 100).
    if (drag_.moved) move(g - drag_.grab);
}

// Returns true only for a left click without a drag. After a drag it saves the new place and
// returns false, so the caller does not toggle the figures as well.
bool MiniWindow::release(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !drag_.active) return false;
    drag_.active = false;
    if (drag_.moved) {
        model_.savePlace({x(), y()}, tpp_);
        return false;
    }
    return true;
}

bool MiniWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* l = qobject_cast<QLabel*>(watched);
    const auto type = event->type();
    if (!l || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
               type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)) {
        return QWidget::eventFilter(watched, event);
    }
    auto* e = static_cast<QMouseEvent*>(event);
    switch (type) {
        case QEvent::MouseButtonPress:
            press(e, l->mapTo(this, e->position().toPoint()));
            break;
        case QEvent::MouseMove:
            drag(e);
            break;
        case QEvent::MouseButtonRelease:
            // release must come first in this condition, since it ends the drag whichever label
            // was hit. The remaining tests rule out the red mark and a release outside the label.
            if (release(e) && l != red_ && l->rect().contains(e->position().toPoint())) {
                model_.toggle();
                fill(model_.figures(lastFigures_));
            }
            break;
        default:
            // A double click anywhere brings the strip back: the labels cover
            // nearly all of the window. Its first click switched the figures;
            // they are switched back, so the double click changes nothing else.
            if (e->button() != Qt::LeftButton) break;
            if (l != red_) {
                // The sequence is press, release, double click, release. The first release toggles
                // and this line toggles back; the second release finds drag_.active false, as no
                // press was recorded for it, and does nothing.
                model_.toggle();
                fill(model_.figures(lastFigures_));
            }
            emit restoreRequested();
            break;
    }
    // The event stops here, so neither the label nor the window's own mouse handlers act on it
    // again.
    return true;
}

void MiniWindow::mousePressEvent(QMouseEvent* e) {
    press(e, e->position().toPoint());
}
void MiniWindow::mouseMoveEvent(QMouseEvent* e) {
    drag(e);
}
void MiniWindow::mouseReleaseEvent(QMouseEvent* e) {
    // The result is ignored because a plain click on the window's own face toggles nothing.
    release(e);
}

void MiniWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit restoreRequested();
}

void MiniWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kFace);
    p.setPen(kEdge);
    // A one-pixel pen draws the right and bottom lines just past the rectangle, so it is made one
    // smaller to keep them inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zelvori
