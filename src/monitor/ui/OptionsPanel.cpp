/*
 * Builds the five option pages once and ties each widget to a key of the settings store, to the
 * session host or to an optional callback of the window. load() goes the other way: it reads the
 * settings and brings the widgets in line with them, running the handlers of those that changed.
 * Checkboxes share one handler, checkClicked(), which tells them apart by object name; tabs and
 * pages are found by name as well. Starting programs, the clock sync and the lookup of the default
 * browser also need the services given to attach() and are skipped without them.
 */
#include "monitor/ui/OptionsPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>

#include "dialup/ModemSpeed.h"
#include "extras/ProgramLaunch.h"
#include "extras/ProgramLookup.h"
#include "monitor/FirstRunDefaults.h"
#include "monitor/ui/FriendsFrame.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/SoundChooser.h"
#include "platform/XdgAutostart.h"

namespace zelvori {

namespace {

using Kind = ButtonPictures::Kind;
constexpr std::string_view S = SettingsStore::kStartup;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QFont panelFont(int pointSize, bool bold = false) {
    QFont f("DejaVu Sans Condensed");
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// The amount boxes keep the size of the panel's layout; a large amount, as a
// step of thousands of euro converted to lei, would be cut there, so its font
// gets smaller until the whole amount fits.
void fitAmount(QLineEdit* e) {
    // The search starts from the largest size each time, not from the current one, so the font
    // grows back when the amount gets shorter.
    constexpr int kLargest = 7;
    constexpr int kSmallest = 4;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    // QLineEdit keeps two pixels either side of its text.
    const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() -
                     e->textMargins().left() - e->textMargins().right() - 4;
    QFont f = e->font();
    int size = kLargest;
    // The smallest size is taken without being measured. A text that first fits at 5 is tried at
    // 7, 6 and 5; one that fits at none of these gets 4.
    for (; size > kSmallest; --size) {
        f.setPointSize(size);
        if (QFontMetrics(f).horizontalAdvance(e->text()) <= room) break;
    }
    f.setPointSize(size);
    if (f != e->font()) e->setFont(f);
}

const QColor kTabLight(224, 224, 224);
const QColor kPageText(235, 240, 250);
// The product's contact, behind `Image25`.
constexpr const char* kContactMail = "mailto:contact@zelvori.example";

const char* flagText(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// Entry i here, entry i of `kPageNames` and title i in build() belong together: they make one tab
// and its page.
const char* const OptionsPanel::kTabNames[5] = {"general_but", "StartUp_but", "Conectare_but",
                                                "Online_but", "Interfata_but"};
const char* const OptionsPanel::kPageNames[5] = {"General", "Startup", "connectare", "online",
                                                 "interfata"};

// build() must come before showPage(), which looks up the tabs and pages by name and uses them
// without a null test.
OptionsPanel::OptionsPanel(Services s, double scale, QWidget* parent)
    : QFrame(parent),
      store_(s.store),
      host_(s.host),
      folder_(std::move(s.installFolder)),
      scale_(scale) {
    setObjectName("optiuni");
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, kPageText);
    setPalette(pal);
    build();
    showPage(0);
}

// The callback of a pending timer captures the panel, so it must not fire after this. 0 in
// `timerwait_` means none is pending. The timer service has to outlive the panel.
OptionsPanel::~OptionsPanel() {
    if (timers_ && timerwait_) timers_->stop(timerwait_);
}

// Only pointers are kept, so the three objects must live as long as the panel uses them.
void OptionsPanel::attach(ProcessLauncher& launcher, TimerService& timers,
                          FileTypeAssociations& fileTypes) {
    launcher_ = &launcher;
    timers_ = &timers;
    fileTypes_ = &fileTypes;
}

// Rounds each value to the nearest pixel: at scale 1.5, the first tab's {4, 2, 63, 15} becomes {6,
// 3, 95, 23}. The values must not be negative, because the cast cuts towards zero.
QRect OptionsPanel::scaled(QRect r) const {
    auto v = [this](int x) { return static_cast<int>(x * scale_ + 0.5); };
    return {v(r.x()), v(r.y()), v(r.width()), v(r.height())};
}

// Searches all descendants by name, so a page's name must be unique in the panel. The index is not
// checked here and must be 0 to 4.
QWidget* OptionsPanel::page(int index) const {
    return findChild<QWidget*>(kPageNames[index]);
}

// Connected to `clicked`, which setChecked() does not emit. Code can therefore set a tick without
// running the handler, and loadCheck() calls the handler itself where its effect is wanted. The
// object name decides which option the box stands for in checkClicked().
QCheckBox* OptionsPanel::check(QWidget* page, const char* name, const QString& text, QRect g) {
    auto* c = new QCheckBox(text, page);
    c->setObjectName(name);
    c->setGeometry(scaled(g));
    c->setFont(panelFont(7));
    c->setMouseTracking(true);
    connect(c, &QCheckBox::clicked, this, [this, c](bool ticked) { checkClicked(c, ticked); });
    return c;
}

QLabel* OptionsPanel::caption(QWidget* page, const char* name, const QString& text, QRect g) {
    auto* l = new QLabel(text, page);
    if (name) l->setObjectName(name);
    l->setGeometry(scaled(g));
    l->setFont(panelFont(7));
    l->setWordWrap(true);
    l->setMouseTracking(true);
    return l;
}

ImageButton* OptionsPanel::image(QWidget* parent, const char* name, const char* tag, int kind,
                                 QRect g, const QString& tip) {
    const QRect r = scaled(g);
    auto* b = new ImageButton(name, tag, static_cast<Kind>(kind), r.size(), parent);
    b->move(r.topLeft());
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

void OptionsPanel::build() {
    const char* titles[5] = {"General", "StartUP", "Conectare", "Online", "Interfata"};
    for (int i = 0; i < 5; ++i) {
        auto* tab = new QLabel(titles[i], this);
        tab->setObjectName(kTabNames[i]);
        // Tabs are 65 apart and 63 wide: the last one starts at 264 and ends at 327, within the
        // 333 of the page.
        tab->setGeometry(scaled({4 + i * 65, 2, 63, 15}));
        tab->setFont(panelFont(7, true));
        tab->setAlignment(Qt::AlignCenter);
        tab->setAutoFillBackground(true);
        tab->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so eventFilter() turns the press into a page change.
        tab->installEventFilter(this);
        tab->setMouseTracking(true);
        auto* page = new QFrame(this);
        page->setObjectName(kPageNames[i]);
        page->setGeometry(scaled({0, 19, 333, 102}));
        page->setMouseTracking(true);
        page->hide();
    }
    // The pages are found by the names given in the loop above, so this can't move ahead of it.
    buildGeneral(page(0));
    buildStartup(page(1));
    buildConnect(page(2));
    buildOnline(page(3));
    buildInterface(page(4));

    // The links below the pages.
    auto* site =
        image(this, "Image24", "Image24", int(Kind::Web), {286, 122, 18, 16}, "Pagina programului");
    auto* mail = image(this, "Image25", "Image25", int(Kind::Mail), {308, 122, 18, 16},
                       "Trimiteti-ne un mesaj");
    connect(site, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) openSite();
    });
    connect(mail, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) openMail();
    });
}

void OptionsPanel::buildGeneral(QWidget* p) {
    caption(p, "Label8", QString::fromUtf8(" 1€="), {6, 5, 28, 16});
    dolar_ = new QLineEdit(p);
    dolar_->setObjectName("dolar");
    dolar_->setGeometry(scaled({34, 3, 70, 19}));
    dolar_->setFont(panelFont(8));
    // A rate half typed ("4" of "4,95", "10000" of "100000") would price
    // every figure in lei: only a finished one (Enter, leaving the box) is kept.
    connect(dolar_, &QLineEdit::textEdited, this, &OptionsPanel::markRate);
    connect(dolar_, &QLineEdit::editingFinished, this, [this] { takeTypedRate(); });
    caption(p, "Label9", "Ziua inceperii facturarii", {124, 5, 130, 16});
    text1_ = new QLineEdit(p);
    text1_->setObjectName("Text1");
    text1_->setGeometry(scaled({256, 3, 30, 19}));
    text1_->setFont(panelFont(8));
    // A day of the month needs two characters at most; billingDayEdited() sees to the value.
    text1_->setMaxLength(2);
    connect(text1_, &QLineEdit::textEdited, this, &OptionsPanel::billingDayEdited);

    check(p, "check6", "La click pe factura afiseaza direct luna curenta", {6, 26, 240, 16});
    // The long captions break where the designed labels wrapped them.
    check(p, "Check1",
          "Foloseste setarile prezente de la deconectare\n/conectare programata  si la "
          "urmatoarea conectare",
          {6, 43, 246, 28});
    check(p, "Check11", "Verifica automat aparitia unei versiuni noi", {6, 74, 240, 16});

    // The update check on demand: `Image16` works only during a session, and
    // `Frame2` covers it while a check runs.
    auto* checkNow = new QFrame(p);
    checkNow->setGeometry(scaled({256, 28, 70, 62}));
    checkNow->setFrameShape(QFrame::StyledPanel);
    image16_ = image(checkNow, "Image16", "Image16", int(Kind::Web), {23, 4, 24, 24},
                     "Verifica acum aparitia unei versiuni noi sau modificarea tarifelor!");
    image16_->setEnabled(false);
    connect(image16_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        // The callback is optional, and the enabled state is looked at again before it is called.
        if (b == Qt::LeftButton && image16_->isEnabled() && updateRequested) updateRequested();
    });
    caption(checkNow, "Label16", "Verifica        acum", {4, 30, 62, 28})
        ->setAlignment(Qt::AlignCenter);
    // Has the same place as the frame with the button and a filled background, so while shown it
    // covers the button completely.
    frame2_ = new QFrame(p);
    frame2_->setObjectName("Frame2");
    frame2_->setGeometry(scaled({256, 28, 70, 62}));
    frame2_->setFrameShape(QFrame::StyledPanel);
    frame2_->setAutoFillBackground(true);
    caption(frame2_, nullptr, "Verific......", {4, 22, 62, 16})->setAlignment(Qt::AlignCenter);
    frame2_->hide();
}

void OptionsPanel::allowUpdateCheck(bool allowed) {
    image16_->setEnabled(allowed);
}

void OptionsPanel::showUpdateRunning(bool running) {
    frame2_->setVisible(running);
    if (running) frame2_->raise();
}

// Takes a rate from code as if the user had typed and finished it. setText() emits neither signal
// the box is connected to, hence the direct call. A rate equal to the text in the box is dropped,
// so `rateChanged` does not run for it.
void OptionsPanel::takeRate(const std::string& rate) {
    if (dolar_->text().toStdString() == rate) return;
    dolar_->setText(qs(rate));
    takeTypedRate();
}

void OptionsPanel::buildStartup(QWidget* p) {
    auto* show = check(p, "showonconnect_check", "Porneste la conectare in ", {6, 4, 140, 16});
    Q_UNUSED(show);
    option6_ = new QRadioButton("modul minimizat", p);
    option6_->setObjectName("Option6");
    option6_->setGeometry(scaled({150, 4, 100, 16}));
    option6_->setFont(panelFont(7));
    option7_ = new QRadioButton("tray", p);
    option7_->setObjectName("Option7");
    option7_->setGeometry(scaled({256, 4, 60, 16}));
    option7_->setFont(panelFont(7));
    // Both choices mean something only while `showonconnect_check` is ticked; checkClicked() and
    // load() enable them along with it.
    option6_->setEnabled(false);
    option7_->setEnabled(false);
    // The two radio buttons share the key "startminimize": this one writes "true" when chosen, the
    // other "false". As siblings on one page they exclude each other without a group.
    connect(option6_, &QRadioButton::clicked, this,
            [this] { store_.setStartup("startminimize", flagText(option6_->isChecked())); });
    connect(option7_, &QRadioButton::clicked, this, [this] {
        if (option7_->isChecked()) store_.setStartup("startminimize", "false");
    });
    check(p, "Check3", "Lanseaza browserul implicit in momentul conectarii", {6, 24, 300, 16});
    check(p, "Check5", "Porneste Zelvori odata cu sesiunea desktop (in tray)", {6, 44, 300, 16});
    auto* on1 = image(p, "on1", "buton", int(Kind::ProgramList), {6, 66, 28, 28},
                      "Lista de programe ce vor rula la conectare");
    caption(p, "Label20", "Seteaza lista de programe ce vor rula la conectare", {40, 72, 280, 16});
    connect(on1, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton && programListRequested) programListRequested();
    });
}

// Check13, Check4 and Check8 are handed to the session host as dial options, and
// followDialOptions() keeps their ticks in step with it. Check10 goes to the store through
// setModemSpeed().
void OptionsPanel::buildConnect(QWidget* p) {
    check(p, "Check13", "Conecteaza la lansarea programului la ultimul cont folosit",
          {6, 4, 320, 16});
    check(p, "Check4",
          "Conecteaza direct la ultimul cont folosit la apasarea\nbutonului Conecteaza",
          {6, 22, 320, 28});
    check(p, "Check8", "Autoformeaza", {6, 52, 320, 16});
    check(p, "Check10", "Viteza marita de formare a numarului(pt digital)", {6, 72, 320, 16});
}

void OptionsPanel::buildOnline(QWidget* p) {
    caption(p, "Label30", "Ping", {6, 5, 30, 16});
    text2_ = new QLineEdit(p);
    text2_->setObjectName("Text2");
    text2_->setGeometry(scaled({36, 3, 200, 19}));
    text2_->setFont(panelFont(8));
    // The address is stored at each keystroke, as typed.
    connect(text2_, &QLineEdit::textEdited, this,
            [this](const QString& t) { store_.setStartup("pingadress", t.toStdString()); });

    // The money warnings: how they reach the user, which of the two, the
    // amounts in lei and the sound.
    check(p, "notification_check", "Notificare", {6, 26, 70, 16});
    notification_ = new QFrame(p);
    notification_->setObjectName("notification");
    notification_->setGeometry(scaled({78, 23, 174, 58}));
    notification_->setFrameShape(QFrame::StyledPanel);
    notification_->setMouseTracking(true);
    auto radio = [this](const char* name, const QString& text, QRect g) {
        auto* r = new QRadioButton(text, notification_);
        r->setObjectName(name);
        r->setGeometry(scaled(g));
        r->setFont(panelFont(7));
        r->setMouseTracking(true);
        return r;
    };
    // Two choices in one frame: each pair is a group of its own.
    auto group = [this](QRadioButton* a, QRadioButton* b) {
        // The four radio buttons have the same parent, so without groups they would all exclude
        // one another: choosing `audio` would clear `Option1`.
        auto* g = new QButtonGroup(this);
        g->addButton(a);
        g->addButton(b);
    };
    audio_ = radio("audio", "audio", {4, 2, 46, 16});
    vizuala_ = radio("vizuala", "vizuala", {52, 2, 56, 16});
    group(audio_, vizuala_);
    connect(audio_, &QRadioButton::clicked, this,
            [this] { setWarningMode(store_, WarningMode::Sound); });
    connect(vizuala_, &QRadioButton::clicked, this,
            [this] { setWarningMode(store_, WarningMode::Popup); });
    auto* image4 = image(notification_, "Image4", "Image4", int(Kind::Sound), {150, 1, 20, 18},
                         "Alege sunetul");
    connect(image4, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) chooseSoundFor(SoundChoice::Alert);
    });

    option1_ = radio("Option1", "la fiecare", {4, 20, 84, 16});
    option2_ = radio("Option2", " cand suma totala >", {4, 38, 100, 16});
    group(option1_, option2_);
    // The kind is stored first, then the amount box that belongs to it is enabled and the other
    // one disabled.
    connect(option1_, &QRadioButton::clicked, this, [this] {
        setWarningKind(store_, WarningKind::Step);
        followWarningKind(true);
    });
    connect(option2_, &QRadioButton::clicked, this, [this] {
        setWarningKind(store_, WarningKind::MonthLimit);
        followWarningKind(false);
    });
    // Amounts in lei: digits, and a point for the bani of the new leu.
    auto* amount = new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), this);
    // Both boxes share the validator. It lets through an empty text, "12" and "12.5", but neither
    // a comma nor a second point.
    auto amountBox = [this, amount](const char* name, QRect g) {
        auto* e = new QLineEdit(notification_);
        e->setObjectName(name);
        e->setGeometry(scaled(g));
        e->setFont(panelFont(7));
        e->setValidator(amount);
        e->installEventFilter(this);
        // `textChanged` also fires for setText(), so amounts put in by load() are fitted as well
        // as typed ones.
        connect(e, &QLineEdit::textChanged, e, [e] { fitAmount(e); });
        return e;
    };
    lafiecare_ = amountBox("lafiecare_check", {105, 19, 46, 17});
    text4_ = amountBox("Text4", {105, 37, 46, 17});
    caption(notification_, "Label33", "lei", {154, 20, 16, 15});
    caption(notification_, "Label34", "lei", {154, 38, 16, 15});
    // The key is written at every keystroke; the box shows the amount kept
    // once the user is done, so that a box emptied to type anew is not
    // filled in under the cursor.
    connect(lafiecare_, &QLineEdit::textEdited, this,
            [this](const QString& t) { enterStepBox(t); });
    connect(text4_, &QLineEdit::textEdited, this, [this](const QString& t) { enterLimitBox(t); });
    // The amount is entered once more when the box is left or Enter is pressed, this time to show
    // the text that enterStep() gives back.
    connect(lafiecare_, &QLineEdit::editingFinished, this,
            [this] { lafiecare_->setText(enterStepBox(lafiecare_->text())); });
    connect(text4_, &QLineEdit::editingFinished, this,
            [this] { text4_->setText(enterLimitBox(text4_->text())); });
    // The warning frame starts hidden; load() shows it when the option is on.
    followNotificationCheck(false);

    synk_ = image(p, "synk", "synk", int(Kind::ClockSync), {6, 72, 26, 26},
                  "Sincronizare ceas sistem cu timpul atomic de pe net");
    caption(p, "Label31", "Sincronizare ceas sistem cu timpul atomic de pe net", {38, 84, 216, 16});
    connect(synk_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) syncClock();
    });

    // "Cine e online?" brings up the friends' frame over the whole page.
    auto* friendsBox = new QFrame(p);
    friendsBox->setGeometry(scaled({256, 24, 70, 70}));
    friendsBox->setFrameShape(QFrame::StyledPanel);
    auto* image26 = image(friendsBox, "Image26", "Image26", int(Kind::Friends), {23, 6, 24, 24},
                          "Cine e online?");
    caption(friendsBox, "Label32", "Cine e online?", {2, 34, 66, 28})
        ->setAlignment(Qt::AlignCenter);
    // Made after the page's other widgets and as large as the page, so it covers them once open()
    // shows it. It hides itself in its constructor.
    friends_ = new FriendsFrame(scale_, p);
    friends_->setGeometry(scaled({0, 0, 333, 102}));
    connect(image26, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) friends_->open();
    });
}

void OptionsPanel::buildInterface(QWidget* p) {
    check(p, "cntdown", "Afiseaza costul total de luna asta", {6, 2, 190, 16});
    check(p, "ontop_check", "Ramane mereu  deasupra", {6, 19, 190, 16});
    check(p, "total_check", "Afiseaza ceasul", {6, 36, 190, 16});

    // The sounds of a session: none when cleared, chosen beside.
    check(p, "Check2", "Sunet conectare", {200, 2, 105, 16});
    check(p, "Check7", "Sunet deconectare", {200, 19, 105, 16});
    sndcon_ = image(p, "sndcon", "sndcon", int(Kind::Sound), {306, 2, 18, 16},
                    "Alege sunetul de conectare");
    snddiscon_ = image(p, "snddiscon", "snddiscon", int(Kind::Sound), {306, 19, 18, 16},
                       "Alege sunetul de deconectare");
    // Each sound button follows the checkbox beside it: there is a sound to choose only while that
    // one is ticked.
    sndcon_->setEnabled(false);
    snddiscon_->setEnabled(false);
    connect(sndcon_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) chooseSoundFor(SoundChoice::Connect);
    });
    connect(snddiscon_, &ImageButton::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) chooseSoundFor(SoundChoice::Disconnect);
    });

    check(p, "Check12", "Interfata transparenta (numai sub X11)", {6, 58, 240, 16});
    slider1_ = new QSlider(Qt::Horizontal, p);
    slider1_->setObjectName("Slider1");
    slider1_->setToolTip("Nivel de transparenta");
    slider1_->setRange(kSliderMin, kSliderMax);
    slider1_->setValue(kSliderMin);
    slider1_->setGeometry(scaled({6, 78, 240, 20}));
    slider1_->setEnabled(false);
    // Connected after the range and the first value are set, so building the page neither changes
    // the opacity nor writes the stored position.
    connect(slider1_, &QSlider::valueChanged, this, &OptionsPanel::sliderMoved);
}

// An index outside 0 to 4 is ignored and leaves the current page up. The chosen tab gets light
// text on black and the others black on light; exactly one page is visible afterwards.
void OptionsPanel::showPage(int index) {
    if (index < 0 || index > 4) return;
    page_ = index;
    for (int i = 0; i < 5; ++i) {
        auto* tab = findChild<QLabel*>(kTabNames[i]);
        QPalette p = tab->palette();
        p.setColor(QPalette::WindowText, i == index ? kTabLight : Qt::black);
        p.setColor(QPalette::Window, i == index ? Qt::black : kTabLight);
        tab->setPalette(p);
        page(i)->setVisible(i == index);
    }
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    // A click in an amount box selects its text, to be typed over.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == lafiecare_ || watched == text4_)) {
        static_cast<QLineEdit*>(watched)->selectAll();
        // The event is let through, so the box still handles the release after its text was
        // selected.
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // The filter also serves the amount boxes, so the tab is recognised by name; a press on
        // another widget falls through to the base class.
        for (int i = 0; i < 5; ++i) {
            if (watched->objectName() == kTabNames[i]) {
                showPage(i);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void OptionsPanel::mouseMoveEvent(QMouseEvent* e) {
    // The panel restores the strip's button pictures: the window does that.
    e->ignore();
}

// ---- loading ----

void OptionsPanel::loadCheck(QCheckBox* box, bool ticked) {
    // Does nothing when the tick is right already, so an unchanged option is not written again and
    // its callbacks do not run. Where load() needs an effect regardless of the tick, it asks for
    // it separately, as with `monthTotalShown`, `clockShown` and followNotificationCheck().
    if (box->isChecked() == ticked) return;
    box->setChecked(ticked);
    checkClicked(box, ticked);
}

void OptionsPanel::load() {
    // All values are read up front. The handlers called below write to the store, and that does
    // not change what the rest of this load shows.
    const OptionValues v = readOptionValues(store_);
    auto box = [this](const char* name) { return findChild<QCheckBox*>(name); };

    // regini's part.
    friends_->loadInterval();
    loadCheck(box("Check11"), v.check11);
    loadCheck(box("Check4"), v.check4);
    loadCheck(box("cntdown"), v.cntdown);
    // The month total shows exactly when the option says, whatever the box was.
    if (monthTotalShown) monthTotalShown(v.cntdown);
    // setText() does not emit `textEdited`, so the handler is called by hand, and only when the
    // day differs.
    if (text1_->text().toStdString() != v.text1) {
        text1_->setText(qs(v.text1));
        billingDayEdited(text1_->text());
    }
    loadCheck(box("Check5"), v.check5);
    loadCheck(box("Check3"), v.check3);
    if (dolar_->text().toStdString() != v.dolar) {
        dolar_->setText(qs(v.dolar));
        takeTypedRate();
    }
    loadCheck(box("Check2"), v.check2);
    loadCheck(box("Check7"), v.check7);
    // Set directly because loadCheck() skips a box that has the right tick, and would then leave
    // its button as it was.
    sndcon_->setEnabled(v.check2);
    snddiscon_->setEnabled(v.check7);

    // optionini's.
    loadCheck(box("check6"), v.check6);
    loadCheck(box("Check1"), v.check1);
    loadCheck(box("showonconnect_check"), v.showOnConnect);
    option6_->setEnabled(v.showOnConnect);
    option7_->setEnabled(v.showOnConnect);
    {
        // Both are shown as the key says; a click writes only what it changes.
        const QSignalBlocker b6(option6_), b7(option7_);
        option6_->setChecked(v.option6);
        option7_->setChecked(!v.option6);
    }
    loadCheck(box("Check8"), v.check8);
    loadCheck(box("Check13"), v.check13);
    loadCheck(box("Check10"), v.check10);
    // Shown without calling a handler: the address came from the store and need not go back there.
    if (text2_->text().toStdString() != v.text2) text2_->setText(qs(v.text2));
    loadCheck(box("notification_check"), v.notificationCheck);
    followNotificationCheck(v.notificationCheck);
    {
        // Shown as the keys say; a click writes only what it changes.
        const QSignalBlocker ba(audio_), bv(vizuala_), b1(option1_), b2(option2_);
        vizuala_->setChecked(v.vizuala);
        audio_->setChecked(!v.vizuala);
        option1_->setChecked(v.option1);
        option2_->setChecked(!v.option1);
    }
    followWarningKind(v.option1);
    // Shown from the keys without writing them again: the lei shown are cut
    // to whole lei (or bani), the key keeps what the user typed.
    lafiecare_->setText(qs(v.lafiecare));
    text4_->setText(qs(v.text4));
    loadCheck(box("ontop_check"), v.ontop);
    loadCheck(box("total_check"), v.total);
    // The clock shows exactly when the option says, whatever the box was.
    if (clockShown) clockShown(v.total);
    loadCheck(box("Check12"), v.check12);
    if (v.check12) {
        slider1_->setEnabled(true);
        // The slider emits `valueChanged` only for a new position. If it already stands at the
        // stored one, setValue() would be silent and the opacity would not be applied, hence the
        // direct call in the other branch.
        if (slider1_->value() != v.slider1) {
            slider1_->setValue(v.slider1);  // applies it
        } else {
            sliderMoved(v.slider1);
        }
    }
}

// Brings three ticks in line with the session's view. setChecked() emits no `clicked`, so what is
// shown here is not sent back to the host as a new choice.
void OptionsPanel::followDialOptions(const DialUpView& view) {
    // Found once: the panel's children are many, and this runs every second.
    if (dialChecks_[0] == nullptr) {
        dialChecks_ = {findChild<QCheckBox*>("Check4"), findChild<QCheckBox*>("Check8"),
                       findChild<QCheckBox*>("Check13")};
    }
    // Must keep the order of `dialChecks_` above, as the two are compared index by index.
    const std::array<bool, 3> on = {view.check4, view.check8, view.check13};
    for (std::size_t i = 0; i < on.size(); ++i) {
        if (dialChecks_[i]->isChecked() != on[i]) dialChecks_[i]->setChecked(on[i]);
    }
}

// Unlike loadCheck() it does not stop when the box is ticked already: the autostart entry and the
// key are written each time.
void OptionsPanel::tickStartWithDesktop() {
    auto* b = findChild<QCheckBox*>("Check5");
    b->setChecked(true);
    startWithDesktop(true);
}

// ---- the handlers ----

void OptionsPanel::checkClicked(QCheckBox* box, bool on) {
    // The names are those given to check() when the pages were built, and load() looks the boxes
    // up by them too; a renamed box has to change in all three. A name that matches no branch does
    // nothing.
    const QString name = box->objectName();
    if (name == "check6") {
        // The key says the opposite of the box: a tick, for the current month only, stores
        // "false".
        store_.setStartup("all", flagText(!on));
    } else if (name == "Check1") {
        store_.setStartup("remember", flagText(on));
    } else if (name == "Check11") {
        store_.setStartup("autoupdate", flagText(on));
    } else if (name == "showonconnect_check") {
        store_.setStartup("showonconect", flagText(on));
        option6_->setEnabled(on);
        option7_->setEnabled(on);
    } else if (name == "Check3") {
        store_.setStartup("startexplorer", flagText(on));
        // Only an empty path is filled in, with the program that opens "htm" files, so a browser
        // already set is kept. Clearing the box leaves the path alone.
        if (on && store_.startup("explorerpath").empty() && fileTypes_)
            store_.setStartup("explorerpath", programForExtension(*fileTypes_, "htm"));
    } else if (name == "Check5") {
        startWithDesktop(on);
    } else if (name == "Check13") {
        host_.setDialOption(SessionHost::DialOption::ConnectAtStart, on);
    } else if (name == "Check4") {
        host_.setDialOption(SessionHost::DialOption::Direct, on);
    } else if (name == "Check8") {
        host_.setDialOption(SessionHost::DialOption::Autodial, on);
    } else if (name == "Check10") {
        setModemSpeed(store_, on);
    } else if (name == "cntdown") {
        // This key holds "1" or "0", where most others here hold "true" or "false".
        store_.setStartup("showtotalsum", on ? "1" : "0");
        if (monthTotalShown) monthTotalShown(on);
    } else if (name == "ontop_check") {
        store_.setStartup("stayontop", flagText(on));
        if (stayOnTopChanged) stayOnTopChanged(on);
    } else if (name == "total_check") {
        store_.setStartup("showtotal", flagText(on));
        if (clockShown) clockShown(on);
    } else if (name == "Check12") {
        transparencyClicked(on);
    } else if (name == "notification_check") {
        setWarningsOn(store_, on);
        followNotificationCheck(on);
    } else if (name == "Check2") {
        setSessionSoundOn(store_, SoundChoice::Connect, on, folder_);
        sndcon_->setEnabled(on);
    } else if (name == "Check7") {
        setSessionSoundOn(store_, SoundChoice::Disconnect, on, folder_);
        snddiscon_->setEnabled(on);
    }
}

// Only the display follows the tick; the chosen warning, its kind and the amounts stay stored for
// the next time it is ticked.
void OptionsPanel::followNotificationCheck(bool ticked) {
    audio_->setEnabled(ticked);
    vizuala_->setEnabled(ticked);
    notification_->setEnabled(ticked);
    notification_->setVisible(ticked);
}

// One amount box can be edited at a time: the step for `Option1`, the month's limit for `Option2`.
void OptionsPanel::followWarningKind(bool step) {
    lafiecare_->setEnabled(step);
    text4_->setEnabled(!step);
}

// The price of a pulse in the slot that applies now, worked out with the stored rate and not with
// one still being typed. It is 0 when the host has no current slot, and enterStep() is then given
// that 0.
double OptionsPanel::pulseInForceLei() const {
    const auto slot = host_.currentSlot();
    if (!slot) return 0.0;
    return pulsePriceLei(slot->price, host_.euroTariff(), store_.number(S, "dolar"));
}

// Enters the typed step and returns the text the box should show. While the user types that text
// is dropped; it is put in the box when the edit is finished.
QString OptionsPanel::enterStepBox(const QString& text) {
    return qs(enterStep(store_, text.toStdString(), store_.number(S, "dolar"), pulseInForceLei()));
}

QString OptionsPanel::enterLimitBox(const QString& text) {
    return qs(enterLimit(store_, text.toStdString(), store_.number(S, "dolar")));
}

// `runSoundChooser` can stand in for the dialog's own exec(). Anything but Accepted leaves the
// stored sound as it was. The dialog is a local object, so the file in view can still be read
// after it has closed.
void OptionsPanel::chooseSoundFor(SoundChoice choice) {
    SoundChooser chooser(choice, soundFile(store_, choice), folder_, sounds_, window());
    const int result = runSoundChooser ? runSoundChooser(chooser) : chooser.exec();
    if (result != QDialog::Accepted) return;
    chooseSound(store_, choice, chooser.fileInView(), folder_);
}

// Colours the box and sets its tool tip but stores nothing, so it can run at every keystroke. The
// result tells takeTypedRate() whether the text may be kept.
bool OptionsPanel::markRate(const QString& text) {
    const RateBoxReading r = readRateBox(text.toStdString());
    if (!r.accepted) {
        // Kept out of "dolar": every figure in lei goes on with the last good rate.
        dolar_->setStyleSheet("QLineEdit { background: rgb(255, 200, 200); color: black; }");
        dolar_->setToolTip(
            qs(r.problem + " Se pastreaza cursul 1€=" + store_.startup("dolar") + " lei."));
        return false;
    }
    // An empty style sheet and tool tip undo the marking of an earlier refused text.
    dolar_->setStyleSheet({});
    dolar_->setToolTip({});
    return true;
}

// A refused text stays in the box, marked, and the stored rate is untouched. An accepted one is
// stored before `rateChanged` runs, so whoever reads the store from that callback finds the new
// rate.
void OptionsPanel::takeTypedRate() {
    if (!markRate(dolar_->text())) return;
    const RateBoxReading r = readRateBox(dolar_->text().toStdString());
    // Shown as kept, with a point: the box and the invoices say the same rate.
    if (dolar_->text().toStdString() != r.text) dolar_->setText(qs(r.text));
    store_.setStartup("dolar", r.text);
    if (rateChanged) rateChanged();
}

void OptionsPanel::billingDayEdited(const QString& text) {
    const std::string kept = billingDayText(text.toStdString());
    // The day that billingDayText() gives back replaces the typed text when they differ, and it is
    // also the one stored. setText() does not emit `textEdited`, so this does not call itself
    // again.
    if (kept != text.toStdString()) {
        text1_->setText(qs(kept));
        // The next digit typed takes the place of the 1 put there.
        text1_->selectAll();
    }
    store_.setStartup("theday", kept);
}

// The autostart entry and the key "onstart" are changed together, so that the box shows the same
// choice at the next load. The entry starts the program with the argument "start".
void OptionsPanel::startWithDesktop(bool on) {
    const XdgAutostart autostart{std::string(kAutostartName)};
    if (on) {
        autostart.enable(zelvoriProgramFile(folder_), {"start"}, "Zelvori");
    } else {
        autostart.disable();
    }
    store_.setStartup("onstart", flagText(on));
}

// Ticking only unlocks the slider; the window keeps its opacity until the slider moves or load()
// applies the stored position. Clearing moves the slider back, and through sliderMoved() that also
// stores the lowest position. If it stands there already, no signal comes and none is needed.
void OptionsPanel::transparencyClicked(bool on) {
    store_.setStartup("transparent", flagText(on));
    if (on) {
        slider1_->setEnabled(true);
        return;
    }
    slider1_->setValue(kSliderMin);  // opaque again, through its change
    slider1_->setEnabled(false);
}

// The slider's position is stored, not the opacity worked out from it, because load() puts the
// value back on the slider.
void OptionsPanel::sliderMoved(int position) {
    if (opacityChanged) opacityChanged(opacityOfSlider(position));
    store_.setStartup("niv transparenta", std::to_string(position));
}

// Needs a connected line as well as the services from attach(). The button stays disabled until
// the timer fires, so the sync can't be started again by a click in between.
void OptionsPanel::syncClock() {
    if (!host_.lineConnected() || !launcher_ || !timers_) return;
    synk_->setEnabled(false);
    startClockSync(*launcher_, folder_);
    // An earlier timer still pending would enable the button too soon.
    if (timerwait_) timers_->stop(timerwait_);
    timerwait_ = timers_->singleShot(15, [this] {
        // Marks the timer as used up, so neither the next sync nor the destructor tries to stop
        // it.
        timerwait_ = 0;
        synk_->setEnabled(true);
    });
}

void OptionsPanel::openSite() {
    if (!launcher_) return;
    std::string site = store_.startup("webpage");
    // The address in the settings comes first; the built-in one serves only when that key is
    // empty.
    if (site.empty()) site = std::string(kProductWebSite);
    launcher_->start(browserCommand(store_, site), ProcessLauncher::Options{{}, true});
}

void OptionsPanel::openMail() {
    if (!launcher_) return;
    // The desktop's mail handler opens a new message to the address.
    launcher_->start({"xdg-open", kContactMail}, ProcessLauncher::Options{{}, true});
}

}  // namespace zelvori
