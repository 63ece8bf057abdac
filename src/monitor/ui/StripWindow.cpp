/*
 * Builds the strip window and keeps its labels, the panels below it, the mini window and the tray
 * icon in step with the session. The children are made once by build and found by name afterwards.
 * Each refresh draws from a DisplayFigures snapshot, which joins the host's live values with the
 * day and month totals kept here. The program is seen in one of three forms, strip, tray or mini
 * window, told apart by inTray_ and by whether the mini window is visible. The panels share one
 * place, so opening one goes through closeOtherPanels and setPanelOpen.
 */
#include "monitor/ui/StripWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdio>

#include "common/ui/WindowPlacement.h"
#include "monitor/MonthForecastText.h"
#include "monitor/WindowGeometry.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/FigureLabel.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/ProgramListPanel.h"
#include "monitor/ui/SchedulerPanel.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/TrayIcon.h"
#include "monitor/ui/WarningPopup.h"
#include "tariff/Duration.h"

namespace zelvori {

namespace {

using Kind = ButtonPictures::Kind;

QColor qcolor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

const QColor kBackground(16, 21, 32);
// The dial status `Label26` as designed, and the size of `display`'s figures.
constexpr QRect kLabel26Box(4, 35, 130, 13);
// placeDisplay takes its width and bottom edge from here, so a change also moves the captions of
// the dial states.
constexpr QRect kDisplayBox(136, 10, 122, 24);
constexpr double kDisplayPoints = 14.0;

// The labels that drag the window: the left button only, or any button.
struct DragLabel {
    const char* name;
    bool anyButton;
};
// Each name must be that of a label made in build, which installs the event filter on all of them.
// Label37 is left out: it gets the filter for its click but does not drag the window.
constexpr DragLabel kDragLabels[] = {
    {"display", false}, {"displaymoney", false}, {"totalsumu", false},
    {"Label26", false}, {"CLOCKU", true},        {"ramas", true},
};

}  // namespace

StripWindow::StripWindow(SettingsStore& store, SessionHost& host, const Clock& clock,
                         const ManualOpener& manual, ProgramFolders folders, QWidget* parent)
    : QWidget(parent),
      store_(store),
      host_(host),
      clock_(clock),
      manual_(manual),
      folders_(std::move(folders)),
      presenter_(store) {
    setObjectName("frmConnect");
    setWindowTitle("Zelvori");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Shown without taking the focus, the strip is seldom the active window,
    // and Qt shows tooltips only over the active window unless told otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    const QScreen* scr = QGuiApplication::primaryScreen();
    tpp_ = zelvori::twipsPerPixel(scr ? scr->logicalDotsPerInchX() : 96.0);
    // The layout is drawn for 15 twips to a pixel. Where a pixel is 12 twips the scale is 15 / 12
    // = 1.25, and a button 30 wide gets 37.5 + 0.5, cut to 38. Both values must be set before
    // build, which sizes the children with them.
    scale_ = 15.0 / tpp_;
    critical = [this](const QString& title, const QString& text) {
        QMessageBox::critical(this, title, text);
    };
    information = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };
    build();
    // tray_ stays null on a desktop without a notification area, and the methods that hide the
    // strip take that as the sign to do something else.
    if (TrayIcon::available()) {
        tray_ = new TrayIcon(this);
        connect(tray_, &TrayIcon::leftButtonDown, this, &StripWindow::showFromTray);
        connect(tray_, &TrayIcon::rightButtonDown, this, &StripWindow::trayRightButtonDown);
    }
}

StripWindow::~StripWindow() = default;

int StripWindow::stripHeightPx() const {
    return twipsToPx(kStripHeightTwips, tpp_);
}
int StripWindow::openHeightPx() const {
    return twipsToPx(kStripOpenHeightTwips, tpp_);
}

// Position and size are rounded separately, each to the nearest pixel.
QRect StripWindow::scaled(QRect r) const {
    auto s = [this](int v) { return static_cast<int>(v * scale_ + 0.5); };
    return {s(r.x()), s(r.y()), s(r.width()), s(r.height())};
}

QLabel* StripWindow::addLabel(const char* name, const QString& text, QRect g, int pointSize,
                              bool bold, QWidget* parent) {
    auto* l = new FigureLabel(text, parent ? parent : this);
    l->setObjectName(name);
    l->setGeometry(scaled(g));
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// kind is a ButtonPictures::Kind carried as an int. The tag, not the name, is what hovering goes
// by: lit buttons with the same tag are put out together. Without a parent the button belongs to
// the strip.
ImageButton* StripWindow::addButton(const char* name, const char* tag, int kind, QRect g,
                                    QWidget* parent) {
    const QRect r = scaled(g);
    auto* b = new ImageButton(name, tag, static_cast<Kind>(kind), r.size(), parent ? parent : this);
    b->move(r.topLeft());
    connect(b, &ImageButton::hovered, this, [this, b] { hoverButton(b); });
    return b;
}

// Makes all the children, then joins them. The order matters: the filters need their labels, and
// the loops over findChildren see only the buttons a panel has already built.
void StripWindow::build() {
    setFixedWidth(twipsToPx(kStripWidthTwips, tpp_));
    setFixedHeight(stripHeightPx());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto* conect = addButton("conect", "conect", int(Kind::Connect), {4, 3, 30, 30});
    auto* viewlog = addButton("viewlog", "viewlog", int(Kind::Invoice), {36, 3, 30, 30});
    auto* autoBtn = addButton("auto", "auto", int(Kind::Scheduler), {68, 3, 30, 30});
    auto* options = addButton("options", "options", int(Kind::Options), {100, 3, 30, 30});
    viewlog->setToolTip("Arata factura");
    connect(viewlog, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton && invoiceButton) invoiceButton();
    });
    // Made anew each time the pointer arrives, so that it carries the total shown at that moment.
    // Without invoiceTooltip the fixed text above stays.
    connect(viewlog, &ImageButton::hovered, this, [this, viewlog] {
        // The month total with its unit, which the currency sign beside it shows.
        if (invoiceTooltip)
            viewlog->setToolTip(
                invoiceTooltip(label("totalsumu")->text() + " " + label("Label37")->text()));
    });
    options->setToolTip("  Optiuni   ");
    autoBtn->setToolTip("Conectare(clk dr)/Deconectare(clk st) programata");
    connect(autoBtn, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        // The click sounds even when no scheduler is attached yet.
        if (clickSound) clickSound();
        if (!scheduler_) return;
        if (b == Qt::LeftButton) scheduler_->leftButton();
        if (b == Qt::RightButton) scheduler_->rightButton();
    });

    auto* stats = addButton("Image17", "Image17", int(Kind::Statistics), {262, 1, 14, 12});
    auto* help = addButton("Image7", "help", int(Kind::Help), {280, 1, 14, 12});
    // Here tag and action differ: Image5, tagged "close", minimises, and Image6, tagged "min",
    // closes. The kind and the connections below decide what each does; the tags matter for
    // hovering alone.
    auto* minimise = addButton("Image5", "close", int(Kind::Minimize), {298, 1, 14, 12});
    auto* closeBtn = addButton("Image6", "min", int(Kind::Close), {316, 1, 14, 12});
    stats->setToolTip("Afiseaza statistici");
    help->setToolTip("Manualul de utilizare");
    minimise->setToolTip("Minimizeaza");
    closeBtn->setToolTip("Inchide");

    auto* display = addLabel("display", "Neconectat", kDisplayBox, int(kDisplayPoints), false);
    QPalette dp = display->palette();
    dp.setColor(QPalette::WindowText, qcolor(DisplayPresenter::kSessionTime));
    display->setPalette(dp);
    display->setToolTip("Timpul conexiunii curente");

    auto* money = addLabel("displaymoney", "0 €", {256, 14, 74, 20}, 11, true);
    money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* label26 = addLabel("Label26", "", kLabel26Box, 7, false);
    QPalette lp = label26->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 200, 120));
    label26->setPalette(lp);

    auto* clock = addLabel("CLOCKU", "00:00", {136, 35, 34, 13}, 8, false);
    QPalette cp = clock->palette();
    cp.setColor(QPalette::WindowText, QColor(170, 185, 210));
    clock->setPalette(cp);

    auto* ramas = addLabel("ramas", "", {172, 35, 88, 13}, 7, false);
    ramas->setToolTip("Tariful curent");
    QPalette rp = ramas->palette();
    rp.setColor(QPalette::WindowText, QColor(255, 222, 130));
    ramas->setPalette(rp);

    auto* month = addLabel("totalsumu", "0", {258, 35, 57, 13}, 8, true);
    month->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    month->setToolTip("Costul total pe acesta luna");

    auto* label37 = addLabel("Label37", "€", {317, 35, 14, 13}, 8, true);
    label37->setAlignment(Qt::AlignCenter);
    label37->setToolTip("Schimba modul de afisare euro/lei");
    QPalette gp = label37->palette();
    gp.setColor(QPalette::WindowText, QColor(255, 205, 80));
    label37->setPalette(gp);
    label37->setCursor(Qt::PointingHandCursor);

    // The month picker drops down over the strip's left half, beside `viewlog`.
    combo2_ = new QComboBox(this);
    combo2_->setObjectName("Combo2");
    combo2_->setPlaceholderText("LUNA");
    combo2_->setGeometry(scaled({68, 8, 150, 24}));
    combo2_->hide();

    // The panels that open below the strip.
    const QRect panel = scaled({0, 49, 333, 139});
    status_ = new StatusPanel(this, scale_);
    status_->setGeometry(panel);
    status_->hide();
    status_->setMouseTracking(true);

    options_ = new OptionsPanel({store_, host_, folders_.installed}, scale_, this);
    options_->setGeometry(panel);
    options_->hide();
    // reloadTotals reads the rate from the store, so the new one has to be stored before this is
    // called.
    options_->rateChanged = [this] { reloadTotals(); };
    options_->monthTotalShown = [this](bool shown) { label("totalsumu")->setVisible(shown); };
    // A visible strip is raised at once. For a hidden one setStayOnTopSetting has already set the
    // flag, and raising it here would bring it on screen.
    options_->stayOnTopChanged = [this](bool on) {
        setStayOnTopSetting(on ? "true" : "false");
        if (on && isVisible()) keepOnTop();
    };
    options_->clockShown = [this](bool shown) { label("CLOCKU")->setVisible(shown); };
    options_->opacityChanged = [this](int opacity) { setOpacity(opacity); };
    options_->programListRequested = [this] { showProgramList(); };

    programs_ = new ProgramListPanel(scale_, this);
    programs_->setGeometry(panel);
    programs_->hide();
    // These buttons were not made by addButton, so their hover is joined here. If "sel" became the
    // hovered tag, resetButtonImages would put out the ticks of enabled programs.
    for (QWidget* p : std::initializer_list<QWidget*>{options_, programs_}) {
        for (ImageButton* b : p->findChildren<ImageButton*>()) {
            if (b->tag() == "sel") continue;  // the tick of an entry, not a hover picture
            connect(b, &ImageButton::hovered, this, [this, b] { hoverButton(b); });
        }
    }
    connect(options, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) optionsButton();
    });

    // The rate goes in as a function, so that the panel reads the present rate_ after applyRegini
    // or reloadTotals has changed it.
    accounts_ = new AccountPanel(
        {host_, store_, presenter_, nullptr, folders_, [this] { return rate_; }}, scale_, this);
    accounts_->setGeometry(panel);
    accounts_->hide();
    for (ImageButton* b : accounts_->findChildren<ImageButton*>()) {
        connect(b, &ImageButton::hovered, this, [this, b] { hoverButton(b); });
    }
    connect(accounts_, &AccountPanel::changed, this, &StripWindow::refreshFigures);
    // closeOtherPanels and inPanel know the panels by this list. One missing from it would stay
    // open beside the others, and a press on it would drag the strip.
    panels_ = {status_, options_, programs_, accounts_};
    connect(accounts_, &AccountPanel::currencySwitched, this, &StripWindow::showCurrency);

    for (const DragLabel& d : kDragLabels) label(d.name)->installEventFilter(this);
    label37->installEventFilter(this);

    // Acts on the press, not on the finished click, and tells the host which of the two buttons it
    // was. Minimising acts on the press as well.
    connect(conect, &ImageButton::pressed, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) host_.connectPressed(SessionHost::Button::Left);
        if (b == Qt::RightButton) host_.connectPressed(SessionHost::Button::Right);
    });
    connect(minimise, &ImageButton::pressed, this, &StripWindow::minimiseButton);
    connect(closeBtn, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) closeButton();
    });
    connect(help, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) manualButton();
    });
    connect(stats, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) toggleStatistics();
    });
}

QLabel* StripWindow::label(const char* objectName) const {
    // Asked for many times a second: found once among the strip's many children.
    QPointer<QLabel>& known = labels_[std::string(objectName)];
    if (known.isNull()) known = findChild<QLabel*>(objectName);
    return known;
}

// Not remembered as the labels are: each call walks the strip's children.
ImageButton* StripWindow::button(const char* objectName) const {
    return findChild<ImageButton*>(objectName);
}

void StripWindow::setLook(QLabel* l, const LabelLook& look) {
    // Refreshed every second: only what changed is touched, so nothing repaints idly.
    l->setText(qs(look.text));
    // The colour is read back from the palette, so one set elsewhere, as showClock does for
    // `display`, is also compared rightly.
    const QColor color = qcolor(look.color);
    if (l->palette().color(QPalette::WindowText) != color) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    const QString tip = qs(look.toolTip);
    if (l->toolTip() != tip) l->setToolTip(tip);
}

void StripWindow::placeFromSettings() {
    const auto stored = storedPlacement(store_.startup("bigleft"), store_.startup("bigtop"), tpp_);
    if (stored) {
        move(stored->x, stored->y);
    } else {
        move(twipsToPx(kStripLeftTwips, tpp_), twipsToPx(kStripTopTwips, tpp_));
        // Kept at once: the first run's defaults, written after this, would
        // otherwise open the next start somewhere the user never saw it.
        storePlace();
    }
}

// Kept in twips, so the place does not depend on the pixel size of the screen. The top is written
// even when the left failed, because the call stands before "&& left"; the result is true only
// when both were stored.
void StripWindow::storePlace() {
    store_.registry().atomically([this] {
        const bool left = store_.setStartup("bigleft", std::to_string(pxToTwips(x(), tpp_)));
        return store_.setStartup("bigtop", std::to_string(pxToTwips(y(), tpp_))) && left;
    });
}

// The presenter reloads first and the totals are taken over before figures() collects them,
// because the month label at the end is made from both.
void StripWindow::applyRegini(const ReginiResult& r) {
    presenter_.reload();
    rate_ = r.rate;
    today_ = r.today;
    monthEuroSum_ = r.monthEuroSum;
    monthLeiSum_ = r.monthLeiSum;
    status_->label("totsum")->setText(qs(r.totsum));
    status_->label("tottime")->setText(qs(r.tottime));
    status_->setMonthTraffic(qs(r.labeltreceived), qs(r.labeltsend));
    label("Label37")->setText(qs(r.currencyCaption));
    // Stands until the dial view has a tooltip of its own, which showDialView then puts in its
    // place.
    if (!r.direct) button("conect")->setToolTip("Alege contul");
    setLook(label("totalsumu"), presenter_.monthLabel(figures()));
}

// Takes the totals and the rate from the store again, so whoever changes them must write them
// before calling this.
void StripWindow::reloadTotals() {
    today_.todaySum = store_.number(SettingsStore::kStartup, "totaltoday");
    today_.todayTime = store_.startup("totaltimetoday");
    monthEuroSum_ = store_.number(SettingsStore::kStartup, "totalsumdol");
    monthLeiSum_ = store_.number(SettingsStore::kStartup, "totalsum");
    rate_ = store_.number(SettingsStore::kStartup, "dolar");
    refreshFigures();
    // A session's line has just been written, or the month has turned.
    if (status_->isVisible()) showForecast();
}

void StripWindow::applyStartupDisplays() {
    const DisplayFigures f = figures();
    setLook(label("displaymoney"), presenter_.costLabel(f));
    setLook(label("display"), presenter_.timeLabel(f, label("display")->text().toStdString()));
}

// Any value but "true" means off and takes effect at once; a visible window is shown again because
// changing the flag hides it. Switching on sets the flag only while the window is hidden. A
// visible strip gets it from keepOnTop, at the latest in the next mainTick that finds no warning
// on screen.
void StripWindow::setStayOnTopSetting(const std::string& value) {
    stayOnTop_ = value;
    if (value != "true" && (windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (wasVisible) show();
    } else if (value == "true" && !isVisible()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

// One snapshot for a whole refresh, so that the labels agree with each other. The session's sum
// and time are filled in only while the line is connected; otherwise they keep the defaults of
// DisplayFigures.
DisplayFigures StripWindow::figures() const {
    DisplayFigures f;
    f.euroTariff = host_.euroTariff();
    f.rate = rate_;
    f.lineConnected = host_.lineConnected();
    f.sessionRunning = host_.sessionRunning();
    const SessionHost::SessionFigures s = host_.session();
    if (f.lineConnected) {
        f.sessionSum = s.sum;
        f.sessionTimeText = s.timeText;
    }
    f.accountName = s.accountName;
    f.connectionSpeed = s.connectionSpeed;
    f.todaySum = today_.todaySum;
    f.todayTimeText = today_.todayTime.empty() ? "00:00:00" : today_.todayTime;
    f.monthEuroSum = monthEuroSum_;
    f.monthLeiSum = monthLeiSum_;
    f.slot = host_.currentSlot();
    return f;
}

// Brings up to date whatever form is on screen. In the tray or behind the mini window it stops
// before the labels, and showFromTray calls it again on the way back. The mini window is redrawn
// only while the line is connected.
void StripWindow::refreshFigures() {
    const DisplayFigures f = figures();
    if (tray_ && inTray_) tray_->setTip(qs(presenter_.trayTip(f)));
    if (miniWindowShown() && f.lineConnected) mini_->refresh(f);
    if (!stripShown()) return;
    setLook(label("displaymoney"), presenter_.costLabel(f));
    setLook(label("totalsumu"), presenter_.monthLabel(f));
    // No value means no change: the tariff text already there stays.
    if (const auto strip = presenter_.tariffStrip(f)) label("ramas")->setText(qs(*strip));
    if (f.lineConnected) {
        // "Se conecteaza" stays only while the dial is still under way.
        const std::string caption =
            host_.dialPending() ? label("display")->text().toStdString() : std::string();
        setLook(label("display"), presenter_.timeLabel(f, caption));
    }
    if (status_->isVisible()) status_->showTexts(statusTexts(f));
    showDialView(f.lineConnected);
    if (status_->isVisible()) showTraffic();
}

// Copies the dial-up side's view onto the strip, touching most labels only where they differ.
// Without a view nothing changes.
void StripWindow::showDialView(bool lineConnected) {
    const DialUpView* v = host_.dialView();
    if (!v) return;
    QLabel* l26 = label("Label26");
    // The dial status goes first; the notice is shown only when that is empty.
    const std::string& status = v->label26.empty() ? v->notice : v->label26;
    if (l26->text().toStdString() != status) {
        l26->setText(qs(status));
        fitDialStatus();
    }
    QLabel* d = label("display");
    // While connected, `display` holds the session time set by refreshFigures, which the caption
    // must not overwrite. Its place and font follow the view in both cases.
    if (!lineConnected && d->text().toStdString() != v->display) d->setText(qs(v->display));
    placeDisplay(v->displayLeft, v->displayTop);
    fitDisplayFont(v->displayFontPt);
    // Empty until the dial-up side first speaks; until then the settings load's tooltip stands.
    ImageButton* conect = button("conect");
    if (!v->conectTooltip.empty() && conect->toolTip().toStdString() != v->conectTooltip)
        conect->setToolTip(qs(v->conectTooltip));
    // The view's panelVisible leads and the panel follows it. The window's height is touched only
    // when the two differ, so that another open panel is not folded away at each refresh.
    if (v->panelVisible && !accounts_->isVisible()) {
        closeOtherPanels(accounts_);
        accounts_->show();
        setPanelOpen(true);
    } else if (!v->panelVisible && accounts_->isVisible()) {
        accounts_->hide();
        setPanelOpen(false);
    }
    accounts_->sync(*v);
    options_->followDialOptions(*v);
}

// Call it after each change of the text, since the width is measured from it. At scale 1 the place
// is 130 wide at x 4, `ramas` is at 172 and `totalsumu` at 258. A text needing 150 gets 172 - 4 -
// 2 = 166 and covers the clock; one needing 200 gets 258 - 4 - 2 = 252 and covers the tariff too.
// A text longer than that is cut there.
void StripWindow::fitDialStatus() {
    // A dial status longer than its place ("Portul de comunicare se
    // deschide...") covers the clock and the tariff beside it while it lasts,
    // rather than being cut by them.
    QLabel* l26 = label("Label26");
    const QRect designed = scaled(kLabel26Box);
    const int needed = l26->fontMetrics().horizontalAdvance(l26->text()) + 2;
    // Whole labels are covered, never half a clock: up to the tariff, or up to the month's total.
    int width = designed.width();
    // In order from left to right, so that the first width that is enough is also the smallest.
    for (const char* next : {"ramas", "totalsumu"}) {
        if (needed <= width) break;
        width = label(next)->x() - designed.x() - 2;
    }
    const bool over = width > designed.width();
    l26->setGeometry(designed.x(), designed.y(), width, designed.height());
    // The filled background keeps the covered labels from showing through the text.
    l26->setAutoFillBackground(over);
    if (over) l26->raise();
}

void StripWindow::placeDisplay(int left, int top) {
    // The dial-up side moves `display` in pixels of the designed strip; its
    // bottom stays where it was designed, so a smaller caption sits lower and
    // keeps clear of the clock below it.
    const QRect box = scaled({left, top, kDisplayBox.width(), kDisplayBox.bottom() + 1 - top});
    QLabel* d = label("display");
    if (d->geometry() != box) d->setGeometry(box);
}

void StripWindow::refreshDialView() {
    showDialView(host_.lineConnected());
}

void StripWindow::fitDisplayFont(int dialUpPoints) {
    // The dial-up side sizes `display` for the original strip, whose idle
    // caption was 16 points where ours is 14; "Se conecteaza" is smaller there
    // so that it ends clear of the cost. Never larger than the box allows.
    QLabel* d = label("display");
    // A size of 16 gives 14 and a size of 12 gives 14 * 12 / 16 = 10.5. A size of 20 would give
    // 17.5 and is held at 14.
    const double points = std::min(kDisplayPoints, kDisplayPoints * dialUpPoints / 16.0);
    if (d->font().pointSizeF() == points) return;
    QFont f = d->font();
    f.setPointSizeF(points);
    d->setFont(f);
}

// Without figures from the host the panel keeps what it shows. An empty sessionReceived is the
// sign that there is no session.
void StripWindow::showTraffic() {
    const auto t = host_.traffic();
    if (!t) return;
    if (!t->sessionReceived.empty()) {
        status_->label("primiti")->setText(qs(t->sessionReceived));
        status_->label("trimisi")->setText(qs(t->sessionSent));
        status_->setMonthTraffic(qs(t->monthReceived), qs(t->monthSent));
    } else {
        // No session: the last one's bytes are the month's now, not the session's.
        status_->clearSessionTraffic();
    }
    // Written only when it differs, because setText would drop a selection the user has made in
    // the address, perhaps to copy it.
    if (status_->address()->text().toStdString() != t->address)
        status_->address()->setText(qs(t->address));
}

// Takes effect once; later calls return at the first line. Until then scheduler_ is null, and the
// `auto` button does nothing but sound its click.
void StripWindow::attachScheduler(SessionScheduler& scheduler, TimerService& timers) {
    if (scheduler_) return;
    scheduler_ = new SchedulerPanel(scheduler, store_, host_, clock_, timers, scale_, this);
    scheduler_->setGeometry(status_->geometry());
    addPanel(scheduler_);
    // Every other panel below the strip gives way to it.
    scheduler_->opening = [this] {
        closeOtherPanels(scheduler_);
        setPanelOpen(true);
    };
    // With nothing to keep, closeOtherPanels hides the scheduler's own panel as well, since
    // addPanel has put it in the list.
    scheduler_->closing = [this] {
        closeOtherPanels(nullptr);
        setPanelOpen(false);
    };
}

// Both states are kept here because the mini window may not exist yet; showMiniWindow hands them
// over when it does. reachable has three values: true gives a green badge on Image17, false a red
// one, and no value takes the badge away.
void StripWindow::showSchedulerMarks(bool disconnectArmed, std::optional<bool> reachable) {
    disconnectArmed_ = disconnectArmed;
    if (mini_) {
        mini_->setDisconnectArmed(disconnectArmed);
        mini_->setReachable(reachable);
    }
    if (reachable_ != reachable) {
        reachable_ = reachable;
        button("Image17")->setBadge(
            reachable
                ? std::optional<QColor>(*reachable ? QColor(70, 200, 90) : QColor(230, 60, 50))
                : std::nullopt);
    }
    if (scheduler_) scheduler_->showState();
}

// The periodic step: answers a request to show the window, then refreshes the clock, the stacking
// order and the place on screen, and at the end the tray's tooltip. It does not refresh the cost
// and time figures; that is the work of refreshFigures.
void StripWindow::mainTick() {
    // Asked first, so that a window shown by it is drawn in this same tick.
    if (store_.flag(SettingsStore::kStartup, "showme")) {
        showFromTray();
        raise();
        activateWindow();
        // Put back once it has been acted on; left true, it would pull the window out of the tray
        // again at each tick.
        store_.setStartup("showme", "false");
    }

    // A money warning on screen keeps the top: the strip and the mini window leave it there.
    const bool warningShown = WarningPopup::firstShown() != nullptr;
    // Hidden in the notification area or behind the mini window, the strip
    // is not drawn: it is brought up to date when it comes back.
    if (stripShown()) {
        showClock();
        // stripShown is also true of a strip that has not been shown yet, and keepOnTop would put
        // it on screen. That is why visibility is asked separately.
        if (isVisible() && stayOnTop_ == "true" && !warningShown) keepOnTop();
        if (isVisible()) keepWindowOnItsScreen(*this);
        // Only a lit button needs to know whether the pointer left the strip.
        if (!hovered_.isEmpty()) {
            const int py = QCursor::pos().y();
            if (py < y() || py > y() + height()) resetButtonImages();
        }
    }
    if (miniWindowShown()) mini_->tick(!isVisible() && !warningShown);

    if (tray_ && inTray_) tray_->setTip(qs(presenter_.trayTip(figures())));
}

void StripWindow::showClock() {
    const LocalDateTime now = clock_.localNow();
    // Each part is kept to two digits, so "23:59" with its end mark takes 6 of the 8 bytes.
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.hour % 100, now.minute % 100);
    label("CLOCKU")->setText(hhmm);

    if (store_.startup("ready") == "false" && host_.sessionRunning()) {
        QLabel* display = label("display");
        // The colour tells which time is shown: white for the total, the session colour for the
        // current connection.
        const QColor color = presenter_.modes().totalTime ? qcolor(DisplayPresenter::kWhite)
                                                          : qcolor(DisplayPresenter::kSessionTime);
        // Set only when it changes: a new palette repaints the label.
        if (display->palette().color(QPalette::WindowText) != color) {
            QPalette p = display->palette();
            p.setColor(QPalette::WindowText, color);
            display->setPalette(p);
        }
    }
}

// Tells the form the program is in, not whether the window can be seen: a minimised strip still
// counts as shown.
bool StripWindow::stripShown() const {
    return !inTray_ && !miniWindowShown();
}

// Changing the flag hides the window, so show() must follow, and it is needed only in that case.
// The raise comes at every call, because another window on top may have covered the strip since.
void StripWindow::keepOnTop() {
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
    }
    raise();
}

// Returns false when a session is running, and nothing is closed then. exitRequested carries 1
// from here and 0 from closeEvent, which keeps the two ways of leaving apart.
bool StripWindow::closeButton() {
    if (host_.sessionRunning()) {
        // Refused without a word, the click looked broken.
        if (information) information("Zelvori", QString::fromUtf8(kCloseRefusedText));
        return false;
    }
    if (tray_) tray_->remove();
    emit exitRequested(1);
    return true;
}

// The left button gives the mini window while the line is connected and the tray otherwise; the
// right button gives the tray in both cases. Without a tray the desktop minimises the window,
// except for a left click while connected, which still gives the mini window. Other buttons do
// nothing.
void StripWindow::minimiseButton(Qt::MouseButton b) {
    if (b != Qt::LeftButton && b != Qt::RightButton) return;
    if (!tray_ && !(b == Qt::LeftButton && host_.lineConnected())) {
        // No notification area to hide into: the desktop's own minimise.
        showMinimized();
        return;
    }
    if (b == Qt::LeftButton) {
        // The warning pop-up goes with the strip (it comes back at the next warning).
        if (QWidget* popup = WarningPopup::firstShown()) popup->hide();
        // stayOnTop_ is not changed, so the setting is applied again by mainTick once the strip is
        // back.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    if (b == Qt::LeftButton && host_.lineConnected()) {
        showMiniWindow();
        return;
    }
    hideToTray();
}

// Without a tray icon a hidden window would leave the user nothing to bring it back with, so it is
// shown instead and inTray_ stays false.
void StripWindow::hideToTray() {
    if (!tray_) {
        std::fprintf(stderr,
                     "Zelvori: this desktop has no notification area, so the window stays on "
                     "screen instead of hiding into it.\n");
        show();
        return;
    }
    tray_->setTip(qs(presenter_.trayTip(figures())));
    tray_->create();
    hide();
    inTray_ = true;
}

// The common way back to the strip, used from the tray, from the mini window and for the "showme"
// request. inTray_ has to be cleared and the mini window hidden before refreshFigures, which would
// otherwise take the strip for hidden and leave its labels old.
void StripWindow::showFromTray() {
    if (tray_) tray_->remove();
    inTray_ = false;
    if (mini_) mini_->hide();
    if (isMinimized()) showNormal();
    show();
    // Nothing drew the strip while it was hidden: it shows the present at once.
    showClock();
    refreshFigures();
}

bool StripWindow::miniWindowShown() const {
    return mini_ && mini_->isVisible();
}

// The mini window is made at its first use and placed from the settings only then; later it comes
// back where it was left. It is given the marks and figures before it is shown, since
// refreshFigures passes over a hidden one. The strip goes last, so that one window is on screen
// throughout.
void StripWindow::showMiniWindow() {
    if (!mini_) {
        mini_ = std::make_unique<MiniWindow>(store_, presenter_, tpp_);
        mini_->placeFromSettings();
        connect(mini_.get(), &MiniWindow::restoreRequested, this, &StripWindow::showFromMiniWindow);
        // setOpacity reaches only a mini window that exists, so a new one has to be given the
        // present value here.
        mini_->setWindowOpacity(opacity_);
    }
    if (tray_) tray_->remove();
    inTray_ = false;
    mini_->setDisconnectArmed(disconnectArmed_);
    mini_->setReachable(reachable_);
    mini_->refresh(figures());
    mini_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    mini_->show();
    hide();
}

void StripWindow::showFromMiniWindow() {
    if (mini_) mini_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    showFromTray();
    if (store_.startup("stayontop") == "true") keepOnTop();
}

// With no connection the right button on the tray icon does nothing.
void StripWindow::trayRightButtonDown() {
    if (host_.lineConnected()) showMiniWindow();
}

void StripWindow::applyWindowForm(WindowForm form) {
    switch (form) {
        case WindowForm::MiniWindow:
            showMiniWindow();
            break;
        case WindowForm::Tray:
            // hideToTray does not touch the mini window, so it has to be hidden here.
            if (mini_) mini_->hide();
            hideToTray();
            break;
        case WindowForm::Strip:
            showFromTray();
            break;
    }
}

// The mini window hears of the end even while hidden, but the form changes only when it was the
// one on screen. Whether there is a tray decides which form may follow.
void StripWindow::sessionEnded() {
    if (!mini_) return;
    mini_->sessionEnded();
    if (!mini_->isVisible()) return;
    applyWindowForm(windowFormAfterSession(WindowForm::MiniWindow, tray_ != nullptr));
}

// The message does not stop the opening: the manual is still handed on once the box has been
// closed.
void StripWindow::manualButton() {
    if (!manual_.hasPdfReader()) critical("Zelvori", qs(std::string(kNoPdfReaderMessage)));
    manual_.open(folders_.installed);
}

void StripWindow::setPanelOpen(bool open) {
    setFixedHeight(open ? openHeightPx() : stripHeightPx());
}

void StripWindow::toggleStatistics() {
    // Told at every use of the button, also when the click is about to close the panel.
    host_.statisticsOpening();
    if (status_->isVisible()) {
        status_->hide();
        host_.statusPanelShown(false);
        setPanelOpen(false);
        return;
    }
    closeOtherPanels(status_);
    setPanelOpen(true);
    status_->show();
    // The host learns that the panel is open before showTraffic asks it for the figures.
    host_.statusPanelShown(true);
    showTraffic();
    status_->showTexts(statusTexts(figures()));
    showForecast();
}

void StripWindow::showForecast() {
    const DisplayFigures f = figures();
    status_->setForecast(
        qs(monthForecastLine(folders_.user, store_, clock_, f, presenter_.style(f))));
}

void StripWindow::addPanel(QWidget* panel) {
    panels_.push_back(panel);
}

// Hides all panels but keep; null hides every one. The window's height is left alone, so the
// caller sets it with setPanelOpen. Panels already hidden are skipped, and so the host is told
// only of real closings.
void StripWindow::closeOtherPanels(QWidget* keep) {
    for (QWidget* p : panels_) {
        if (p == keep || !p->isVisible()) continue;
        p->hide();
        // The session side keeps its own account of two of them.
        if (p == status_) host_.statusPanelShown(false);
        // showDialView follows the view's panelVisible, so the host must learn that the panel
        // went, or the next refresh could bring it back.
        if (p == accounts_) host_.accountPanelHidden();
    }
}

// A second click closes the panel, and each opening starts at page 0.
void StripWindow::optionsButton() {
    if (clickSound) clickSound();
    if (options_->isVisible()) {
        closeOtherPanels(nullptr);
        setPanelOpen(false);
        return;
    }
    closeOtherPanels(options_);
    options_->showPage(0);
    options_->show();
    setPanelOpen(true);
}

void StripWindow::showProgramList() {
    closeOtherPanels(programs_);
    // Reads the file again before the list is seen, so that a change made outside this panel shows
    // up.
    programs_->reload();
    programs_->show();
    setPanelOpen(true);
}

void StripWindow::loadOptions() {
    options_->load();
    // After load, so that the dial-up side has the last word on the options it governs.
    if (const DialUpView* v = host_.dialView()) options_->followDialOptions(*v);
}

// 0 is fully transparent and 255 solid: 204 gives 0.8, and 300 is first cut to 255 and gives 1.
// opacity_ is kept for a mini window made later.
void StripWindow::setOpacity(int opacity) {
    // Where the display server cannot blend windows, the value is kept all the same.
    opacity_ = std::clamp(opacity, 0, 255) / 255.0;
    setWindowOpacity(opacity_);
    if (mini_) mini_->setWindowOpacity(opacity_);
}

// f is the function's own copy, so the caller's figures stay as they were. A line that is up
// without a running session counts as not connected here.
StatusPanelTexts StripWindow::statusTexts(DisplayFigures f) const {
    if (!f.sessionRunning) f.lineConnected = false;  // no session: today's figures alone
    return presenter_.statusPanel(f);
}

void StripWindow::clickCurrency() {
    presenter_.switchCurrency(host_.euroTariff());
    showCurrency();
    // Closing and opening again redraws the panel's texts and its forecast in the new currency.
    // The two calls leave it open, and the host is told of both steps.
    if (status_->isVisible()) {
        toggleStatistics();
        toggleStatistics();
    }
    if (accounts_->isVisible()) accounts_->comboClick();
}

// Redraws only when the presenter reports that the tariff changed the currency shown.
void StripWindow::followTariff(bool euroTariff) {
    if (presenter_.followTariff(euroTariff)) showCurrency();
}

// Redraws the labels that hold money or the tariff; `display` holds a time or a caption and is
// left alone.
void StripWindow::showCurrency() {
    label("Label37")->setText(qs(presenter_.currencyCaption()));
    const DisplayFigures f = figures();
    setLook(label("totalsumu"), presenter_.monthLabel(f));
    setLook(label("displaymoney"), presenter_.costLabel(f));
    if (const auto strip = presenter_.tariffStrip(f)) label("ramas")->setText(qs(*strip));
}

void StripWindow::clickCost() {
    presenter_.toggleCostMode();
    setLook(label("displaymoney"), presenter_.costLabel(figures()));
}

// `display` is written here at once, because without a connection refreshFigures would not touch
// it.
void StripWindow::clickTime() {
    presenter_.toggleTimeMode();
    setLook(label("display"),
            presenter_.timeLabel(figures(), label("display")->text().toStdString()));
}

// At most one tag is lit at a time. hovered_ is compared before it is changed, so the pointer
// coming back to the same button causes no flicker.
void StripWindow::hoverButton(ImageButton* b) {
    if (hovered_ != b->tag()) resetButtonImages();
    b->setLit(true);
    hovered_ = b->tag();
}

// Called at each mouse move over the strip, so it returns at once when nothing is lit. The search
// takes in the buttons of the panels too.
void StripWindow::resetButtonImages() {
    if (hovered_.isEmpty()) return;
    for (ImageButton* b : findChildren<ImageButton*>()) {
        if (b->tag() == hovered_) b->setLit(false);
    }
    hovered_.clear();
}

// Gives the labels both a click and a drag. Press, move and release are consumed here, so a press
// on one of these labels does not reach mousePressEvent and does not count as a click on the
// background.
bool StripWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* l = qobject_cast<QLabel*>(watched);
    const auto type = event->type();
    if (!l || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
               type != QEvent::MouseButtonRelease)) {
        return QWidget::eventFilter(watched, event);
    }
    auto* e = static_cast<QMouseEvent*>(event);
    const QString name = l->objectName();
    bool anyButton = false;
    bool drags = false;
    for (const DragLabel& d : kDragLabels) {
        if (name == d.name) {
            drags = true;
            anyButton = d.anyButton;
        }
    }
    if (type == QEvent::MouseButtonPress) {
        // Set for every press, also one that starts no drag: the release judges by moved whether
        // it was a click, and a value left from an earlier drag would spoil that.
        drag_.pressGlobal = e->globalPosition().toPoint();
        drag_.moved = false;
        if (drags && (anyButton || e->button() == Qt::LeftButton)) {
            drag_.active = true;
            drag_.storePlace = false;
            // Taken in the strip's coordinates, so that the same point stays under the pointer. A
            // press at (20, 5) in a label at (136, 10) gives (156, 15); with the pointer at (500,
            // 300) the window moves to (344, 285).
            drag_.grab = l->mapTo(this, e->position().toPoint());
        }
        return true;
    }
    if (type == QEvent::MouseMove) {
        resetButtonImages();
        // No button held: the release went to another widget.
        if (drag_.active && e->buttons() == Qt::NoButton) endDrag();
        if (drag_.active) {
            const QPoint g = e->globalPosition().toPoint();
            // The window follows from the first pixel, but only this distance makes it a drag, so
            // a click with a slightly unsteady hand still counts. Once set, moved stays set even
            // if the pointer returns.
            if ((g - drag_.pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
                drag_.moved = true;
            }
            move(g - drag_.grab);
        }
        return true;
    }
    // Release: a click is a press and release without a drag.
    const bool click = !drag_.moved && e->button() == Qt::LeftButton &&
                       l->rect().contains(e->position().toPoint());
    // The labels cover most of the strip, so they are what it is usually
    // dragged by: the place they leave it in is kept as the background's is.
    if (drag_.active && drag_.moved) storePlace();
    drag_.active = false;
    // Label37 starts no drag, so for it moved stays false, and the pointer still being over the
    // label is what makes the release a click.
    if (click) {
        if (name == "display") clickTime();
        if (name == "displaymoney") clickCost();
        if (name == "Label37") clickCurrency();
    }
    return true;
}

void StripWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Called before the panel test, so a press that a panel let through counts as a background
    // click too.
    if (backgroundClick) backgroundClick();
    // A press a panel's control let through is not on the strip's background:
    // its release may never come here, and the strip would follow the pointer.
    if (inPanel(e->position().toPoint())) return;
    drag_.active = true;
    // A background drag stores the place at its end even if the window did not move; a drag by a
    // label does so only after a real move.
    drag_.storePlace = true;
    drag_.moved = false;
    drag_.grab = e->position().toPoint();
    drag_.pressGlobal = e->globalPosition().toPoint();
}

void StripWindow::mouseMoveEvent(QMouseEvent* e) {
    resetButtonImages();
    // No button held: the release went to another widget.
    if (drag_.active && e->buttons() == Qt::NoButton) endDrag();
    if (!drag_.active) return;
    move(e->globalPosition().toPoint() - drag_.grab);
}

void StripWindow::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go of another button does not end a drag held by the left one.
    if (e->button() != Qt::LeftButton || !drag_.active) return;
    drag_.active = false;
    if (drag_.storePlace) storePlace();
}

// Ends a drag whose release did not arrive, with the same rule for storing the place as a normal
// release. Without an active drag it does nothing, so the move, hide and focus handlers can each
// call it.
void StripWindow::endDrag() {
    if (!drag_.active) return;
    drag_.active = false;
    if (drag_.storePlace || drag_.moved) storePlace();
}

// childAt gives the innermost visible child, so a hidden panel does not match, and null means the
// strip's own background.
bool StripWindow::inPanel(QPoint p) const {
    const QWidget* c = childAt(p);
    for (const QWidget* panel : panels_) {
        if (c && (c == panel || panel->isAncestorOf(c))) return true;
    }
    return false;
}

void StripWindow::hideEvent(QHideEvent* e) {
    // A hidden window gets no release.
    endDrag();
    QWidget::hideEvent(e);
}

void StripWindow::changeEvent(QEvent* e) {
    // Another window took the focus and with it the rest of the press.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) endDrag();
    QWidget::changeEvent(e);
}

// The desktop's way of closing the window. Unlike closeButton it refuses without a message.
void StripWindow::closeEvent(QCloseEvent* e) {
    // A session under way is never cut short by closing the window.
    if (host_.sessionRunning()) {
        e->ignore();
        return;
    }
    e->accept();
    if (tray_) tray_->remove();
    emit exitRequested(0);
}

void StripWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setPen(QColor(60, 74, 104));
    // drawRect with a one-pixel pen reaches one pixel past the width and height it is given;
    // without the -1 the right and lower edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(44, 54, 78));
    const int y = stripHeightPx() - 1;
    // The dividing line lies on the strip's last row of pixels and is drawn only while a panel has
    // made the window taller.
    if (height() > stripHeightPx()) p.drawLine(0, y, width(), y);
    if (!shownOnce_) {
        // Set before the signal, so that a repaint caused by a receiver does not send it a second
        // time.
        shownOnce_ = true;
        emit firstShown();
    }
}

}  // namespace zelvori
