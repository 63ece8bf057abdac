/*
 * Lets the user set up a timed disconnect by hour, amount or duration, a timed connect, an idle
 * limit and a power-off. The scheduler holds what is armed and the settings hold the typed values;
 * the panel shows both and keeps neither. Text changes, typed or made by the spin buttons, pass
 * through one handler per box or group, which corrects, stores and reports them. While `applying_`
 * is set those handlers return at once, so the code can fill boxes without disarming anything.
 * Opening a side ends in showState(), which redraws the marks from the scheduler.
 */
#include "monitor/ui/SchedulerPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <cstdio>

#include "common/Text.h"
#include "monitor/ui/ImageButton.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
using Mode = SessionScheduler::Mode;
const char* const kArmTip = "Activeaza deconectarea programata";
const char* const kDisarmTip = "Dezactiveaza deconectarea programata";
const QColor kFace(28, 34, 48);
const QColor kText(225, 232, 245);

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
// Pads to at least two digits and cuts nothing: 7 gives "07" and 123 gives "123".
std::string two(long v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld", v);
    return buf;
}
long number(const QLineEdit* box) {
    return static_cast<long>(Val(box->text().toStdString()));
}

// The pictures of the panel, drawn for this program: the check mark, the
// connect mark and the two pictures of `dekon` (17: disconnect, 18: connect).
QPixmap checkPixmap(QSize size, QColor colour) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size.width() / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal w = size.width(), h = size.height();
    p.drawPolyline(QPolygonF{{w * 0.15, h * 0.55}, {w * 0.42, h * 0.8}, {w * 0.88, h * 0.2}});
    return pm;
}
QPixmap sidePixmap(QSize size, bool connect) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(QColor(170, 185, 210), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    const QPointF c = r.center();
    p.drawLine(c, c + QPointF(0, -r.height() * 0.32));
    p.drawLine(c, c + QPointF(r.width() * 0.25, 0));
    // An arrow in (connect) or out (disconnect).
    p.setPen(QPen(connect ? QColor(90, 210, 110) : QColor(230, 80, 70), 2.0));
    const qreal y = r.bottom() - 2;
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    const QPointF tip = connect ? QPointF(r.right() - 3, y) : QPointF(r.left() + 3, y);
    // The barbs run back from the tip, so their offset is negative for the tip on the right and
    // positive for the one on the left.
    const qreal d = connect ? -4 : 4;
    p.drawLine(tip, tip + QPointF(d, -3));
    p.drawLine(tip, tip + QPointF(d, 3));
    return pm;
}

}  // namespace

SchedulerPanel::SchedulerPanel(SessionScheduler& scheduler, SettingsStore& store, SessionHost& host,
                               const Clock& clock, TimerService& timers, double scale,
                               QWidget* parent)
    : QFrame(parent),
      scheduler_(scheduler),
      store_(store),
      host_(host),
      clock_(clock),
      timers_(timers),
      scale_(scale) {
    setObjectName("temporizareform");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::WindowText, kText);
    setPalette(pal);
    QFont font("DejaVu Sans Condensed");
    font.setPointSize(8);
    setFont(font);

    // The hour row.
    option3_ = addOption("Option3", "Deconecteaza la ora", {4, 10, 150, 20});
    hstop_ = addBox("hstop", {156, 10, 24, 20}, false);
    auto* label21 = addLabel("Label21", ":", {181, 10, 6, 20});
    label21->setAlignment(Qt::AlignCenter);
    // The colon is a plain label without a click signal; eventFilter() catches its clicks by
    // object name.
    label21->installEventFilter(this);
    minstop_ = addBox("minstop", {188, 10, 24, 20}, false);
    vscroll1_ = addSpin("vscroll1", {213, 10, 12, 20});
    image2_ = addArmButton("Image2", {232, 8, 24, 24});
    auto* image18 = addArmButton("Image18", {262, 8, 24, 24});
    image18->setToolTip("La ce ora");

    // The amount row.
    option4_ = addOption("Option4", "Deconecteaza la suma", {4, 42, 150, 20});
    stopsuma_ = addBox("stopsuma", {156, 42, 56, 20}, true);
    addLabel("", "lei", {214, 42, 16, 20});
    image1_ = addArmButton("Image1", {232, 40, 24, 24});
    auto* image19 = addArmButton("Image19", {262, 40, 24, 24});
    image19->setToolTip("In cat timp");

    // The duration row.
    option5_ = addOption("Option5", "Deconecteaza cand timerul ajunge la o anumita valoare",
                         {4, 64, 320, 18});
    hhh_ = addBox("hhh", {156, 84, 24, 20}, false);
    addLabel("", ":", {181, 84, 6, 20})->setAlignment(Qt::AlignCenter);
    mmm_ = addBox("mmm", {188, 84, 24, 20}, false);
    addLabel("", ":", {213, 84, 6, 20})->setAlignment(Qt::AlignCenter);
    sss_ = addBox("sss", {220, 84, 24, 20}, false);
    vscroll2_ = addSpin("VScroll2", {245, 84, 12, 20});
    image3_ = addArmButton("Image3", {262, 82, 24, 24});
    auto* image21 = addArmButton("Image21", {292, 82, 24, 24});
    image21->setToolTip("Cat costa");

    at_ = addLabel("at", "", {262, 66, 68, 14});
    ar_ = addLabel("ar", "\u2192", {292, 42, 12, 14});
    at_->hide();
    ar_->hide();

    cec_ = addLabel("cec", "", {138, 16, 14, 14});
    cec_->setPixmap(checkPixmap(cec_->size(), QColor(90, 210, 110)));
    cec_->hide();

    // The unreachability limit and the power-off.
    check9_ = new QCheckBox("In caz de inactivitate  dupa", this);
    check9_->setObjectName("Check9");
    check9_->setGeometry(scaled({4, 112, 158, 20}));
    text3_ = addBox("Text3", {163, 112, 24, 20}, false);
    addLabel("", "m", {189, 112, 12, 20});
    autoclose_ = new QCheckBox("Oprire automata PC", this);
    autoclose_->setObjectName("autoclose");
    autoclose_->setGeometry(scaled({206, 112, 124, 20}));
    autoclose_->hide();
    label15_ = addLabel("Label15", "Ora conectarii", {170, 134, 80, 14});
    starttiming_ = addLabel("starttiming", "", {252, 134, 70, 14});
    label15_->hide();
    starttiming_->hide();

    dekon_ = addLabel("dekon", "", {300, 6, 28, 28});

    // The scheduled connect covers the disconnect side when it is open.
    conectare_ = new QFrame(this);
    conectare_->setObjectName("conectare");
    conectare_->setGeometry(scaled({0, 0, 333, 139}));
    conectare_->setAutoFillBackground(true);
    addLabel("", "La ora", {20, 20, 60, 20}, conectare_);
    text5_ = addBox("Text5", {84, 20, 24, 20}, false, conectare_);
    addLabel("", ":", {109, 20, 6, 20}, conectare_)->setAlignment(Qt::AlignCenter);
    text6_ = addBox("Text6", {116, 20, 24, 20}, false, conectare_);
    // Set before the signals are connected, so these zeros never reach the scheduler as a connect
    // time.
    text5_->setText("00");
    text6_->setText("00");
    hh_ = addSpin("hh", {84, 44, 24, 20}, conectare_);
    hm_ = addSpin("hm", {116, 44, 24, 20}, conectare_);
    hh_->setOrientation(Qt::Vertical);
    // Both ends lie one step outside the real hours 0 to 23. Reaching -1 or 24 is what lets
    // spinMoved() see that it has to wrap.
    hh_->setRange(-1, 24);
    hm_->setRange(-1, 60);
    image22_ = addArmButton("Image22", {160, 18, 24, 24}, conectare_);
    image22_->setToolTip("Activeaza conectarea programata");
    image20_ = addLabel("Image20", "", {190, 22, 16, 16}, conectare_);
    image20_->setPixmap(checkPixmap(image20_->size(), QColor(90, 210, 110)));
    image20_->hide();
    conectare_->hide();
    dekon_->raise();  // the picture stays in view over either side

    // The signal is clicked, not toggled, so it answers the user alone; when showState() or
    // clearOptions() changes the selection, none of this runs.
    connect(option3_, &QRadioButton::clicked, this, [this] {
        autoclose_->show();
        if (host_.lineConnected()) {
            starttiming_->setText(qs(host_.session().startText));
            label15_->show();
            starttiming_->show();
        }
    });
    for (QRadioButton* o : {option4_, option5_})
        connect(o, &QRadioButton::clicked, this, [this] { autoclose_->show(); });
    connect(image2_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) armButton(Mode::Hour, option3_);
    });
    connect(image1_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) armButton(Mode::Amount, option4_);
    });
    connect(image3_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) armButton(Mode::Duration, option5_);
    });
    connect(image18, &ImageButton::clicked, this, [this] { predict(18); });
    connect(image19, &ImageButton::clicked, this, [this] { predict(19); });
    connect(image21, &ImageButton::clicked, this, [this] { predict(21); });
    connect(image22_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b != Qt::LeftButton) return;
        // Both parts are padded before they are joined, so boxes showing 7 and 5 give "07:05".
        scheduler_.toggleConnect(two(number(text5_)) + ":" + two(number(text6_)));
    });
    connect(check9_, &QCheckBox::clicked, this, [this](bool on) { scheduler_.setIdleLimit(on); });
    connect(autoclose_, &QCheckBox::clicked, this,
            [this](bool on) { scheduler_.setAutoClose(on); });

    // textChanged also fires for text set by the program. The spin buttons rely on that to have
    // their values stored, and it is why `applying_` is needed for fills that must stay silent.
    connect(hstop_, &QLineEdit::textChanged, this, [this] { stopHourChanged(); });
    connect(minstop_, &QLineEdit::textChanged, this, [this] { stopMinuteChanged(); });
    for (QLineEdit* b : {hhh_, mmm_, sss_})
        connect(b, &QLineEdit::textChanged, this, [this, b] { durationChanged(b); });
    connect(stopsuma_, &QLineEdit::textChanged, this, [this] { amountChanged(); });
    connect(text3_, &QLineEdit::textChanged, this, [this] { idleMinutesChanged(); });
    connect(text5_, &QLineEdit::textChanged, this, [this] { connectHourChanged(); });
    connect(text6_, &QLineEdit::textChanged, this, [this] { connectMinuteChanged(); });
    for (QScrollBar* s : {vscroll1_, vscroll2_, hh_, hm_})
        connect(s, &QScrollBar::valueChanged, this, [this, s](int v) { spinMoved(s, v); });

    // The handlers are connected by now, and loadBoxes() silences them itself; showState() follows
    // so that the marks match what the scheduler already has armed.
    loadBoxes();
    showState();
    hide();
}

SchedulerPanel::~SchedulerPanel() {
    // The pending callback uses this panel, so it must not fire after the panel is gone.
    if (reformat_) timers_.stop(reformat_);
}

// Rounds to the nearest pixel: at scale 1.25 a width of 150 becomes 187.5 + 0.5 = 188. Position
// and size are rounded separately.
QRect SchedulerPanel::scaled(QRect r) const {
    auto s = [this](int v) { return static_cast<int>(v * scale_ + 0.5); };
    return {s(r.x()), s(r.y()), s(r.width()), s(r.height())};
}

QLabel* SchedulerPanel::addLabel(const char* name, const QString& text, QRect g, QWidget* parent) {
    auto* l = new QLabel(text, parent ? parent : this);
    // An empty name marks a mere caption, which nothing looks up later.
    if (*name) l->setObjectName(name);
    l->setGeometry(scaled(g));
    return l;
}

// `point` admits the decimal point as well as digits. The validator judges typed text only; the
// range limits are applied afterwards in the change handlers. The event filter is what ties a box
// to the spin buttons and selects its text on a click.
QLineEdit* SchedulerPanel::addBox(const char* name, QRect g, bool point, QWidget* parent) {
    auto* e = new QLineEdit(parent ? parent : this);
    e->setObjectName(name);
    e->setGeometry(scaled(g));
    e->setAlignment(Qt::AlignCenter);
    // Digits (and, for the amount, the point); backspace works as ever.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(point ? "[0-9.]*" : "[0-9]*"), e));
    e->installEventFilter(this);
    return e;
}

QRadioButton* SchedulerPanel::addOption(const char* name, const QString& text, QRect g) {
    auto* o = new QRadioButton(text, this);
    o->setObjectName(name);
    o->setGeometry(scaled(g));
    return o;
}

ImageButton* SchedulerPanel::addArmButton(const char* name, QRect g, QWidget* parent) {
    const QRect r = scaled(g);
    // The predictions ask a question: they wear the question mark.
    const std::string n = name;
    const bool question = n == "Image18" || n == "Image19" || n == "Image21";
    auto* b = new ImageButton(
        name, name, question ? ButtonPictures::Kind::Help : ButtonPictures::Kind::Scheduler,
        r.size(), parent ? parent : this);
    b->move(r.topLeft());
    return b;
}

QScrollBar* SchedulerPanel::addSpin(const char* name, QRect g, QWidget* parent) {
    auto* s = new QScrollBar(Qt::Vertical, parent ? parent : this);
    s->setObjectName(name);
    s->setGeometry(scaled(g));
    // A default for minutes and seconds, one step beyond 0 to 59 at each end so that spinMoved()
    // can wrap. focusBox() changes it for the shared spin buttons when an hour box takes them.
    s->setRange(-1, 60);
    s->setPageStep(1);
    return s;
}

// Part 0, 1 or 2 of the session's colon-separated time, padded to two digits. A part that is
// absent gives "00", so "05:12" has "00" as its part 2.
std::string SchedulerPanel::sessionTime(int part) const {
    const std::vector<std::string> p = split(host_.session().timeText, ':');
    if (part < static_cast<int>(p.size())) return two(static_cast<long>(Val(p[part])));
    return "00";
}

// The hour comes unpadded and the minute padded: at five past nine the results are "9" and "05".
std::string SchedulerPanel::nowPart(bool hour) const {
    const LocalDateTime now = clock_.localNow();
    return hour ? std::to_string(now.hour) : two(now.minute);
}

bool SchedulerPanel::connectShowing() const {
    return isVisible() && conectare_->isVisible();
}

// Opens the disconnect side, or switches to it from the connect side, and returns true; if it is
// already in view the panel closes and the result is false. The boxes are prefilled before the
// side opens.
bool SchedulerPanel::leftButton() {
    if (store_.get(S, "remember") == "false" && host_.lineConnected() &&
        scheduler_.armedMode() != Mode::Duration) {
        // The three boxes change as one value. With the handlers silent, no half-filled duration
        // is stored and the scheduler hears of no edit; the single storeDuration() below then
        // writes the result.
        applying_ = true;
        hhh_->setText(qs(sessionTime(0)));
        mmm_->setText(qs(sessionTime(1)));
        sss_->setText(qs(sessionTime(2)));
        applying_ = false;
        storeDuration();
    }
    if (connectShowing() || !isVisible()) {
        // The current time is offered only if neither setting is "true"; otherwise the stored hour
        // stays in the boxes. These fills are not silenced, so the offered hour is stored like a
        // typed one.
        if (store_.get(S, "temporizare") != "true" && store_.get(S, "remember") != "true") {
            hstop_->setText(qs(nowPart(true)));
            minstop_->setText(qs(nowPart(false)));
        }
        openSide(Side::Disconnect);
        return true;
    }
    closePanel();
    return false;
}

// The mirror of leftButton() for the connect side: true when that side was opened, also from the
// disconnect side, and false when the panel was closed.
bool SchedulerPanel::rightButton() {
    if (!connectShowing()) {
        if (store_.get(S, "remember") != "true" && !scheduler_.connectArmed()) {
            // The minute goes first because the hour's handler joins its value with the minute
            // box. With 08:15 in the boxes at 9:05, the scheduler is given "08:05" and then
            // "09:05", never the new hour with the old minute.
            text6_->setText(qs(nowPart(false)));
            text5_->setText(qs(nowPart(true)));
        }
        openSide(Side::Connect);
        return true;
    }
    closePanel();
    return false;
}

// Brings either side into view. `opening` is called while the panel may still be hidden, so its
// owner can act before it appears. showState() has to come after clearOptions(), since it selects
// the armed mode's option again.
void SchedulerPanel::openSide(Side side) {
    starttiming_->setText(qs(host_.session().startText));
    dekon_->setPixmap(sidePixmap(dekon_->size(), side == Side::Connect));
    conectare_->setVisible(side == Side::Connect);
    clearOptions();
    if (opening) opening();
    show();
    raise();
    showState();
}

void SchedulerPanel::closePanel() {
    // Hidden first, so that the owner finds the panel already out of view when `closing` is
    // called.
    hide();
    if (closing) closing();
}

// Qt does not let a checked radio button in an exclusive group be unchecked by code, so the
// exclusivity is lifted for the moment of the change.
void SchedulerPanel::clearOptions() {
    for (QRadioButton* o : {option3_, option4_, option5_}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

// Arms the row's mode, or disarms it if it is the armed one. Arming needs the row's option to be
// selected first; without that the click has no effect.
void SchedulerPanel::armButton(Mode mode, QRadioButton* option) {
    // A second click on the armed mode's button disarms it, selected or not.
    if (scheduler_.armedMode() == mode) {
        scheduler_.disarm();
        clearOptions();
        if (mode == Mode::Hour) {
            label15_->hide();
            starttiming_->hide();
        }
        return;
    }
    if (!option->isChecked()) return;
    // A blank amount is filled in before arming. The fill runs amountChanged(), so `stopsum` is
    // already stored when arm() is called.
    if (mode == Mode::Amount && stopsuma_->text().trimmed().isEmpty())
        stopsuma_->setText(qs(scheduler_.defaultStopAmount()));
    scheduler_.arm(mode);
}

// Redraws tooltips, check mark, options and check boxes from the scheduler's present state.
// setChecked() emits no clicked signal, so nothing here is sent back to the scheduler as if the
// user had done it.
void SchedulerPanel::showState() {
    const Mode mode = scheduler_.armedMode();
    const std::pair<ImageButton*, Mode> buttons[] = {
        {image2_, Mode::Hour}, {image1_, Mode::Amount}, {image3_, Mode::Duration}};
    for (auto [b, m] : buttons) b->setToolTip(mode == m ? kDisarmTip : kArmTip);
    // The check mark at the armed row: 240, 720 or 1320 twips from the top.
    int top = -1;
    // At 15 twips to the pixel, 240, 720 and 1320 twips are 16, 48 and 88. If none of the three
    // modes is armed, `top` stays at -1 and the mark is hidden.
    if (mode == Mode::Hour) top = 16;
    if (mode == Mode::Amount) top = 48;
    if (mode == Mode::Duration) top = 88;
    if (top >= 0) {
        // The position is worked out from the layout value each time and then scaled: 48 at scale
        // 1.5 puts the mark at 72.
        cec_->move(cec_->x(), static_cast<int>(top * scale_ + 0.5));
        cec_->show();
        QRadioButton* option = mode == Mode::Hour     ? option3_
                               : mode == Mode::Amount ? option4_
                                                      : option5_;
        option->setChecked(true);
    } else {
        cec_->hide();
    }
    if (check9_->isChecked() != scheduler_.idleLimitOn())
        check9_->setChecked(scheduler_.idleLimitOn());
    if (autoclose_->isChecked() != scheduler_.autoClose())
        autoclose_->setChecked(scheduler_.autoClose());
    image20_->setVisible(scheduler_.connectArmed());
    image22_->setToolTip(scheduler_.connectArmed() ? "Dezactiveaza conectarea programata"
                                                   : "Activeaza conectarea programata");
}

// Fills the boxes from the settings without storing them back or touching the armed mode. A time
// with too few parts leaves its boxes as they were.
void SchedulerPanel::loadBoxes() {
    applying_ = true;
    const std::vector<std::string> stop = split(store_.get(S, "laora"), ':');
    if (stop.size() >= 2) {
        // The hour is shown without padding and the minute with it: a stored "09:05" appears as 9
        // and 05.
        hstop_->setText(qs(std::to_string(static_cast<long>(Val(stop[0])))));
        minstop_->setText(qs(two(static_cast<long>(Val(stop[1])))));
    }
    stopsuma_->setText(qs(store_.get(S, "stopsum")));
    const std::vector<std::string> d = split(store_.get(S, "timpstop"), ':');
    if (d.size() >= 3) {
        hhh_->setText(qs(two(static_cast<long>(Val(d[0])))));
        mmm_->setText(qs(two(static_cast<long>(Val(d[1])))));
        sss_->setText(qs(two(static_cast<long>(Val(d[2])))));
    }
    text3_->setText(qs(store_.get(S, "inactivitytime")));
    const std::vector<std::string> c = split(store_.get(S, "za_tstart"), ':');
    if (c.size() >= 2) {
        text5_->setText(qs(two(static_cast<long>(Val(c[0])))));
        text6_->setText(qs(two(static_cast<long>(Val(c[1])))));
    }
    applying_ = false;
}

// A correction is made by setting the text and returning: setText() calls this handler again, and
// that inner call stores the corrected value. An emptied box takes the current hour, and 24 or
// more becomes 23. A valid edit is reported to the scheduler, stored, and passed on to the spin
// buttons.
void SchedulerPanel::stopHourChanged() {
    if (applying_) return;
    if (hstop_->text().isEmpty()) {
        hstop_->setText(qs(nowPart(true)));
        return;
    }
    if (number(hstop_) > 23) {
        hstop_->setText("23");
        return;
    }
    scheduler_.boxEdited(Mode::Hour);
    storeStopHour();
    followBox(hstop_);
}

void SchedulerPanel::stopMinuteChanged() {
    if (applying_) return;
    if (minstop_->text().isEmpty()) {
        minstop_->setText(qs(nowPart(false)));
        return;
    }
    scheduler_.boxEdited(Mode::Hour);
    if (number(minstop_) >= 60) {
        // 75 becomes 59; the call this triggers does the storing, so the outer one returns.
        minstop_->setText("59");
        return;
    }
    storeStopHour();
    followBox(minstop_);
    reformatSoon();
}

// Writes both boxes together in padded form whatever they show: 9 and 5 are stored as "09:05".
void SchedulerPanel::storeStopHour() {
    store_.set(S, "laora", two(number(hstop_)) + ":" + two(number(minstop_)));
}

// One handler for the three duration boxes, told apart by `part`: 0 hours, 1 minutes, 2 seconds.
// An emptied box takes the matching part of the session's time. A value above the limit is
// replaced by the limit, so 75 minutes become 59, and the call caused by that replacement stores
// it.
void SchedulerPanel::durationChanged(QLineEdit* box) {
    if (applying_) return;
    const int part = box == hhh_ ? 0 : box == mmm_ ? 1 : 2;
    if (box->text().isEmpty()) {
        box->setText(qs(sessionTime(part)));
        return;
    }
    scheduler_.boxEdited(Mode::Duration);
    const long limit = part == 0 ? SessionScheduler::kLongestDurationHours : 59;
    if (number(box) > limit) {
        box->setText(qs(std::to_string(limit)));
        return;
    }
    storeDuration();
    followBox(box);
    // Hours are left as typed; minutes and seconds get their leading zero after a pause.
    if (part > 0) reformatSoon();
}

// All three parts are written even if one changed: 1, 5 and 0 give "01:05:00". predict() reads
// this key for the cost of a duration.
void SchedulerPanel::storeDuration() {
    store_.set(S, "timpstop",
               two(number(hhh_)) + ":" + two(number(mmm_)) + ":" + two(number(sss_)));
}

void SchedulerPanel::amountChanged() {
    if (applying_) return;
    // A prediction belongs to the amount it was made from, so its hour and arrow disappear as soon
    // as the amount changes.
    at_->hide();
    ar_->hide();
    if (stopsuma_->text().isEmpty()) {
        stopsuma_->setText(qs(scheduler_.defaultStopAmount()));
        return;
    }
    // Counts characters, not value, the point included: "1234.5678" is cut to "1234.56", and the
    // call this causes stores the shorter text.
    if (stopsuma_->text().size() > 7) {
        stopsuma_->setText(stopsuma_->text().left(7));
        return;
    }
    // The armed amount is the one the box showed when armed: a new one disarms.
    scheduler_.boxEdited(Mode::Amount);
    store_.set(S, "stopsum", stopsuma_->text().toStdString());
}

// Values from 60 up become 59. Unlike the hour and duration boxes, this one may be left empty: no
// default is filled in, and the empty text is what gets stored.
void SchedulerPanel::idleMinutesChanged() {
    if (applying_) return;
    if (number(text3_) >= 60) {
        text3_->setText("59");
        return;
    }
    store_.set(S, "inactivitytime", text3_->text().toStdString());
}

void SchedulerPanel::connectHourChanged() {
    if (applying_) return;
    if (text5_->text().isEmpty()) {
        text5_->setText(qs(nowPart(true)));
        return;
    }
    if (number(text5_) >= 24) {
        text5_->setText("23");
        return;
    }
    // The spin button follows the typed hour silently; otherwise spinMoved() would write the hour
    // back into the box being edited.
    const QSignalBlocker block(hh_);
    hh_->setValue(static_cast<int>(number(text5_)));
    // While this flag is set, a valid change of the hour just clears it and is not passed to the
    // scheduler; the changes after that are.
    if (firstConnectHour_) {
        firstConnectHour_ = false;
        return;
    }
    scheduler_.setConnectTime(two(number(text5_)) + ":" + text6_->text().toStdString());
}

void SchedulerPanel::connectMinuteChanged() {
    if (applying_) return;
    // Placed ahead of the checks so that a corrected minute gets its padding too; the inner call
    // made by a correction merely restarts the wait.
    reformatSoon();
    if (text6_->text().isEmpty()) {
        text6_->setText(qs(nowPart(false)));
        return;
    }
    if (number(text6_) >= 60) {
        text6_->setText("59");
        return;
    }
    const QSignalBlocker block(hm_);
    hm_->setValue(static_cast<int>(number(text6_)));
    scheduler_.setConnectTime(two(number(text5_)) + ":" + two(number(text6_)));
}

// Restarts the wait at each change, so padding happens only after a pause in typing. Someone
// entering 15 is not interrupted by "01" after the first digit, as long as the second comes within
// the wait.
void SchedulerPanel::reformatSoon() {
    if (reformat_) timers_.stop(reformat_);
    reformat_ = timers_.singleShot(kReformatMs, [this] {
        // Cleared before anything else, because the timer has fired and its id must not be stopped
        // later by the destructor or the next change.
        reformat_ = 0;
        reformat();
    });
}

void SchedulerPanel::reformat() {
    // Only the look changes: the value, and so the armed mode, stay as they are.
    applying_ = true;
    // The hour boxes are not in this list and keep their unpadded form. A box showing 5 becomes
    // "05", while an empty one is left empty.
    for (QLineEdit* b : {mmm_, sss_, minstop_, text6_}) {
        const QString t = qs(two(number(b)));
        if (!b->text().isEmpty() && b->text() != t) b->setText(t);
    }
    applying_ = false;
}

void SchedulerPanel::followBox(QLineEdit* box) {
    // The spin buttons step from what the focused box shows now, typed or not.
    const bool focused =
        (box == hstop_ && focusedBox_ == "h") || (box == minstop_ && focusedBox_ == "m") ||
        (box == hhh_ && focusedBox_ == "hh") || (box == mmm_ && focusedBox_ == "mm") ||
        (box == sss_ && focusedBox_ == "ss");
    if (!focused) return;
    QScrollBar* spin = (box == hstop_ || box == minstop_) ? vscroll1_ : vscroll2_;
    // Without the block, spinMoved() would answer with a padded text, and a 5 typed as the first
    // digit of 55 would turn into "05" at once.
    const QSignalBlocker block(spin);
    spin->setValue(static_cast<int>(number(box)));
}

// Hands the shared spin buttons to a box: "h" and "m" use those of the hour row, the other names
// those of the duration row. The name is remembered so that spinMoved() knows which box to write
// to.
void SchedulerPanel::focusBox(const std::string& name) {
    focusedBox_ = name;
    QScrollBar* spin = (name == "h" || name == "m") ? vscroll1_ : vscroll2_;
    QLineEdit* box = name == "h"    ? hstop_
                     : name == "m"  ? minstop_
                     : name == "hh" ? hhh_
                     : name == "mm" ? mmm_
                                    : sss_;
    // Setting a new range can itself move the value. The block covers that as well as setValue(),
    // so that taking the focus never alters a box.
    const QSignalBlocker block(spin);
    if (name == "h") {
        spin->setRange(-1, 24);
    } else if (name == "hh") {
        spin->setRange(0, 200);
    } else {
        spin->setRange(-1, 60);
    }
    spin->setValue(static_cast<int>(number(box)));
}

void SchedulerPanel::spinMoved(QScrollBar* spin, int value) {
    // The spin buttons wrap: past the last value to the first and back.
    QLineEdit* box = nullptr;
    int top = 60;
    if (spin == hh_) {
        box = text5_;
        top = 24;
    } else if (spin == hm_) {
        box = text6_;
    } else if (spin == vscroll1_) {
        box = focusedBox_ == "h" ? hstop_ : focusedBox_ == "m" ? minstop_ : nullptr;
        if (focusedBox_ == "h") top = 24;
    } else {
        box = focusedBox_ == "hh"   ? hhh_
              : focusedBox_ == "mm" ? mmm_
              : focusedBox_ == "ss" ? sss_
                                    : nullptr;
        if (focusedBox_ == "hh") top = 201;
    }
    // Until a box of the row has been focused or clicked, its spin buttons have no target and do
    // nothing.
    if (!box) return;
    int v = value;
    // With a top of 60, stepping from 59 to 60 gives 0 and from 0 to -1 gives 59; for hours of the
    // day the top is 24. The duration's hours, marked by 201, do not wrap and stop at the ends of
    // their range, 0 and 200.
    if (v >= top && top != 201) v = 0;
    if (v < 0) v = top - 1;
    if (v != value) {
        const QSignalBlocker block(spin);
        spin->setValue(v);
    }
    // Setting the text runs the box's own handler, which stores the value and reports the edit.
    // Hours go in unpadded and the rest padded, so 7 becomes "7" or "07".
    box->setText(qs(box == hstop_ || box == hhh_ || box == text5_ ? std::to_string(v) : two(v)));
}

// Answers the question-mark buttons, named by their number: 21 turns the stored duration into an
// amount, 18 and 19 turn the amount in the box into a time shown in `at`.
void SchedulerPanel::predict(int which) {
    if (which == 21) {
        // This fill is not silenced, so amountChanged() treats it as a new amount: it is stored,
        // and an older prediction is hidden.
        stopsuma_->setText(qs(scheduler_.predictAmount(store_.get(S, "timpstop"))));
        return;
    }
    const auto p = which == 18 ? scheduler_.predictStopHour(stopsuma_->text().toStdString())
                               : scheduler_.predictStopAfter(stopsuma_->text().toStdString());
    if (!p) return;
    // The amount from the prediction is put in silently, since amountChanged() would report an
    // edit to the scheduler and hide the labels. It therefore has to be stored by hand below.
    applying_ = true;
    stopsuma_->setText(qs(p->amount));
    applying_ = false;
    store_.set(S, "stopsum", p->amount);
    at_->setText(qs(p->at));
    // The arrow stands at the row that asked: 580 / 15 is about 38.7 and 930 / 15 is 62 layout
    // pixels from the top, here scaled and rounded.
    ar_->move(ar_->x(), static_cast<int>((which == 18 ? 580 : 930) / 15.0 * scale_ + 0.5));
    ar_->show();
    at_->show();
}

// Watches the boxes and the colon without consuming anything: each event still goes on to its
// widget, so typing and the cursor work as usual.
bool SchedulerPanel::eventFilter(QObject* watched, QEvent* event) {
    // A box takes the spin buttons when it gets the focus, and when it is
    // clicked (a window shown without being activated gets no focus events).
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == hstop_) focusBox("h");
        if (watched == minstop_) focusBox("m");
        if (watched == hhh_) focusBox("hh");
        if (watched == mmm_) focusBox("mm");
        if (watched == sss_) focusBox("ss");
    }
    // A click on the amount or the minutes of the limit takes the whole text.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == stopsuma_ || watched == text3_)) {
        // Done at the release because the press makes the line edit place its cursor, which would
        // undo a selection made earlier.
        static_cast<QLineEdit*>(watched)->selectAll();
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == "Label21") {
        // A click on the colon stores the hour as it is shown, even if neither box was edited.
        storeStopHour();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zelvori
