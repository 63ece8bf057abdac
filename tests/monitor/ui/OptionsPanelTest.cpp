// The options panel and the program list below the strip, by real clicks:
// every control writes its key at once and shows it again after a load.

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeTimerService.h"
#include "FileText.h"
#include "RecordingSoundPlayer.h"
#include "StripFixture.h"
#include "monitor/ui/AvertizareDialog.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/ProgramListPanel.h"
#include "monitor/ui/SoundChooser.h"
#include "platform/DesktopEntry.h"
#include "platform/RegistryAccess.h"
#include "platform/ras/ModemKeys.h"

using namespace zelvori;

namespace {

// The point lies near the left edge at mid height, where a check box or radio button has its
// indicator; the centre of a wide box could fall beyond the area it reacts to. A failed check
// inside this helper marks the running test as failed but returns just from the helper, so the
// caller goes on with its next line.
void clickBox(QAbstractButton* b) {
    QVERIFY2(b->isVisible(), qPrintable(b->objectName() + " is not on the page shown"));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The point is close to the top left corner, so it hits small images too. Visibility is not
// checked here, unlike in clickBox: the test of the too large list clicks buttons of a panel it
// has not opened.
void clickImage(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
}

// Clicks the button of the sound chooser's button box.
void clickChooserButton(SoundChooser& chooser, QDialogButtonBox::StandardButton which) {
    // The button is looked up by its standard role, so its caption may differ. button() returns
    // null for a role the box does not have, which is why the check comes before the click.
    QPushButton* b = chooser.findChild<QDialogButtonBox*>()->button(which);
    QVERIFY(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the box's text by typing, as a user who selects it all first.
void typeInto(QLineEdit* box, const QString& text) {
    // Backspace on the full selection empties the box, then each character arrives as its own key
    // press, so handlers run for every half-typed state. With an empty text the box simply stays
    // empty. No Return is sent: callers add it when the finished value matters.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

}  // namespace

// Every test follows the same path: put keys into the store, call loadOptions() to act as a fresh
// start, click real widgets, then read the keys back through key(). The tests share nothing but
// these two members, which init() builds anew for each test function and for each data row.
class OptionsPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::StripFixture> f_;
    // Built on the clock inside f_, so it has to go before f_ does. Declaring it after f_ gives
    // that order on destruction too, and cleanup() does it explicitly.
    std::unique_ptr<test::FakeTimerService> timers_;

    SettingsStore& store() { return f_->store; }
    // Looked up through f_ at each call, so strip() and panel() follow when a test puts another
    // window into the fixture, as the autostart test does.
    StripWindow& strip() { return *f_->window; }
    OptionsPanel& panel() { return *strip().optionsPanel(); }
    // Reads the stored value itself, not what a widget shows, so a comparison with it proves that
    // the click or the typing reached the store.
    QString key(const char* k) { return QString::fromStdString(store().startup(k)); }
    template <typename T>
    T* control(const char* name) {
        // The search covers all descendants of the strip, hidden pages included, and matches both
        // the type and the object name. A wrong T therefore counts as not found.
        T* c = strip().findChild<T*>(name);
        // QVERIFY contains a plain return and cannot be used in a function that returns a value.
        // qFatal ends the whole run with the missing name instead of handing a null pointer to the
        // caller.
        if (!c) qFatal("no control %s", name);
        return c;
    }
    // Opens the panel on the page of the tab.
    void openPage(int page) {
        // The options button is a toggle: clicking it while the panel is open would close it. The
        // test for visibility lets a test call openPage again to change pages.
        if (!panel().isVisible()) clickImage(strip().button("options"));
        auto* tab = control<QLabel>(OptionsPanel::kTabNames[page]);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no key, launched program
    // or open panel carries over from one to the next.
    void init() {
        f_ = std::make_unique<test::StripFixture>();
        timers_ = std::make_unique<test::FakeTimerService>(f_->clock);
        // Gives the panel the recording launcher, the hand-driven timers and the file associations
        // that later tests inspect or set.
        panel().attach(f_->launcher, *timers_, f_->assoc);
        // A child widget reports isVisible() as false while its window is hidden, so without this
        // the visibility checks in clickBox and in the tests would fail.
        strip().show();
    }
    void cleanup() {
        timers_.reset();
        f_.reset();
    }

    void theOptionsButtonOpensTheFirstPageAndClosesEveryPanel() {
        QWidget* status = strip().findChild<QWidget*>("status");
        // Opens another panel first, so that the next click shows the options taking its place and
        // not just opening over an empty strip.
        clickImage(strip().button("Image17"));
        QVERIFY(status->isVisible());

        clickImage(strip().button("options"));
        QVERIFY(panel().isVisible());
        QVERIFY(!status->isVisible());
        // The window grows to the open height while a panel is shown and returns to the bare strip
        // height at the end, when both panels are closed.
        QCOMPARE(strip().height(), strip().openHeightPx());
        QVERIFY(panel().page(0)->isVisible());

        // A tab shows its page alone, its label light on black.
        openPage(4);
        // Checks all five pages, so a page left visible under the new one is caught as well as a
        // missing one.
        for (int i = 0; i < 5; ++i) QCOMPARE(panel().page(i)->isVisible(), i == 4);
        auto* tab = control<QLabel>("Interfata_but");
        QCOMPARE(tab->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(control<QLabel>("general_but")->palette().color(QPalette::Window),
                 QColor(224, 224, 224));

        // The program list takes the options' place; the options button closes both.
        openPage(1);
        // This button sits on page 1 but opens a separate panel, so the options panel is hidden
        // afterwards and the next click on the options button opens it again.
        clickImage(strip().button("on1"));
        QVERIFY(strip().programListPanel()->isVisible());
        QVERIFY(!panel().isVisible());
        clickImage(strip().button("options"));
        QVERIFY(panel().isVisible());
        // Page 1 was the last one shown before the panel was hidden; reopening goes back to page 0
        // and does not remember it.
        QVERIFY(panel().page(0)->isVisible());  // always the first page when opened
        QVERIFY(!strip().programListPanel()->isVisible());
        clickImage(strip().button("options"));
        QVERIFY(!panel().isVisible());
        QVERIFY(!strip().programListPanel()->isVisible());
        QCOMPARE(strip().height(), strip().stripHeightPx());
    }

    // Each row names the page, the box, its key and the exact text stored for ticked and for
    // cleared. The texts are part of the rule, since the keys do not all use the same words.
    void eachCheckBoxWritesItsKeyAndShowsItAgainAfterALoad_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("cleared");
        // This box works in reverse: ticking it stores "false" under "all", and clearing it stores
        // "true".
        QTest::newRow("check6") << 0 << "check6"
                                << "all"
                                << "false"
                                << "true";
        QTest::newRow("Check1") << 0 << "Check1"
                                << "remember"
                                << "true"
                                << "false";
        QTest::newRow("Check11") << 0 << "Check11"
                                 << "autoupdate"
                                 << "true"
                                 << "false";
        // The key is spelled showonconect while the box is showonconnect_check. Both spellings
        // have to match exactly, or the box is not found or another key is read.
        QTest::newRow("showonconnect_check") << 1 << "showonconnect_check"
                                             << "showonconect"
                                             << "true"
                                             << "false";
        QTest::newRow("Check3") << 1 << "Check3"
                                << "startexplorer"
                                << "true"
                                << "false";
        QTest::newRow("Check5") << 1 << "Check5"
                                << "onstart"
                                << "true"
                                << "false";
        QTest::newRow("Check10") << 2 << "Check10"
                                 << "modemspeed"
                                 << "true"
                                 << "false";
        // The one row that stores digits: "1" and "0" in place of "true" and "false".
        QTest::newRow("cntdown") << 4 << "cntdown"
                                 << "showtotalsum"
                                 << "1"
                                 << "0";
        QTest::newRow("ontop_check") << 4 << "ontop_check"
                                     << "stayontop"
                                     << "true"
                                     << "false";
        QTest::newRow("total_check") << 4 << "total_check"
                                     << "showtotal"
                                     << "true"
                                     << "false";
        QTest::newRow("Check12") << 4 << "Check12"
                                 << "transparent"
                                 << "true"
                                 << "false";
    }
    void eachCheckBoxWritesItsKeyAndShowsItAgainAfterALoad() {
        QFETCH(int, page);
        QFETCH(QString, box);
        QFETCH(QString, settingsKey);
        QFETCH(QString, ticked);
        QFETCH(QString, cleared);
        const std::string k = settingsKey.toStdString();
        openPage(page);
        auto* b = control<QCheckBox>(box.toUtf8().constData());
        // This test has not called loadOptions() yet, which matters for cntdown: a load with no
        // key stored ticks that box, as the test of the interface boxes shows.
        QVERIFY(!b->isChecked());
        clickBox(b);
        QVERIFY(b->isChecked());
        QCOMPARE(key(k.c_str()), ticked);
        clickBox(b);
        // Clearing stores the opposite value and does not remove the key, so a cleared box can be
        // told from one that was not touched.
        QCOMPARE(key(k.c_str()), cleared);

        // Changed elsewhere (zelvori-cli), shown at the next load.
        store().setStartup(k, ticked.toStdString());
        strip().loadOptions();
        QVERIFY(b->isChecked());
        store().setStartup(k, cleared.toStdString());
        strip().loadOptions();
        QVERIFY(!b->isChecked());
    }

    void theDialOptionsGoToTheDialUpSideAndFollowIt() {
        // Puts a dial-up side behind the host. The three boxes speak to it and not to the settings
        // store, so this test looks at requests and not at keys.
        f_->host.dial = DialUpView{};
        openPage(2);
        clickBox(control<QCheckBox>("Check4"));
        clickBox(control<QCheckBox>("Check8"));
        clickBox(control<QCheckBox>("Check13"));
        using O = SessionHost::DialOption;
        // The whole list is compared, so the test fails on a missing, doubled or extra request and
        // also when the order differs from that of the clicks.
        const std::vector<std::pair<O, bool>> asked{
            {O::Direct, true}, {O::Autodial, true}, {O::ConnectAtStart, true}};
        QVERIFY(f_->host.dialOptions == asked);
        // The dial-up side ticks and clears them itself (the connect button's
        // right click, the dial at start): the boxes follow.
        f_->host.dial->check4 = false;
        // The fake host records requests without acting on them, so the state is set by hand.
        // Check13 stays true while the other two are cleared, which shows that each box takes its
        // own value.
        f_->host.dial->check8 = false;
        f_->host.dial->check13 = true;
        // No load is needed here: the regular refresh of the figures carries the dial-up state
        // into the boxes.
        strip().refreshFigures();
        QVERIFY(!control<QCheckBox>("Check4")->isChecked());
        QVERIFY(!control<QCheckBox>("Check8")->isChecked());
        QVERIFY(control<QCheckBox>("Check13")->isChecked());
    }

    // Column "kept" is expected both in the box and in the key right after typing, with no Return.
    // Anything that is not a whole day from 1 to 31 ends as 1.
    void theBillingDayBoxKeepsADayFrom1To31_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("26") << "26"
                            << "26";
        QTest::newRow("31") << "31"
                            << "31";
        // "3" alone is a good day; the "2" makes it 32, which is out of range. The result is 1,
        // neither the earlier 3 nor the nearest valid day 31.
        QTest::newRow("32") << "32"
                            << "1";
        QTest::newRow("0") << "0"
                           << "1";
        QTest::newRow("1a") << "1a"
                            << "1";
        QTest::newRow("-") << "-"
                           << "1";
        QTest::newRow("9") << "9"
                           << "9";
    }
    void theBillingDayBoxKeepsADayFrom1To31() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // 12 is not the expected result of any row, so a box or key that typing failed to change
        // cannot pass. The 7 loaded at the end is chosen the same way.
        store().setStartup("theday", "12");
        strip().loadOptions();
        openPage(0);
        auto* box = control<QLineEdit>("Text1");
        QCOMPARE(box->text(), QString("12"));
        typeInto(box, typed);
        QCOMPARE(box->text(), kept);
        QCOMPARE(key("theday"), kept);
        // Shown again from the key at the next load.
        store().setStartup("theday", "7");
        strip().loadOptions();
        QCOMPARE(box->text(), QString("7"));
    }

    void aRateThatIsNoNumberIsRefusedAndTheLastGoodOneStays() {
        // A month total of 1 euro makes the expected figures easy to follow: 1 x 1.19 x 40000 =
        // 47600 lei, and at 41000 it is 48790.
        store().setStartup("totalsumdol", "1");
        store().setStartup("dolar", "40000");
        // The total is read from the store here; loadOptions() then brings in the rate and the
        // click on the currency turns the figures to lei. The label can be compared with a lei
        // amount after these steps.
        strip().reloadTotals();
        strip().loadOptions();
        strip().clickCurrency();  // the figures in lei
        const QString month40000 = strip().label("totalsumu")->text();
        QCOMPARE(month40000, QString("47600"));
        openPage(0);
        auto* dolar = control<QLineEdit>("dolar");
        QCOMPARE(dolar->text(), QString("40000"));

        typeInto(dolar, "41000");
        // Return finishes the entry. Until then a good rate is held back, as the next test shows,
        // and the total would still be figured at 40000.
        QTest::keyClick(dolar, Qt::Key_Return);
        QCOMPARE(key("dolar"), QString("41000"));
        QCOMPARE(strip().label("totalsumu")->text(), QString("48790"));
        QVERIFY(dolar->styleSheet().isEmpty());

        // Typed (no part of them is a rate) or pasted whole.
        for (const QString& bad :
             {QString(""), QString("abc"), QString("-3"), QString("0"), QString("nan"),
              QString("4,1,2"), QString("1e9"), QString("100000")}) {
            // The empty text cannot be pasted in a useful way, so typeInto empties the box for it.
            // The others arrive in one piece by the paste shortcut, which replaces the selection
            // without passing through any shorter text that might be a good rate.
            if (!bad.isEmpty()) {
                QGuiApplication::clipboard()->setText(bad);
                dolar->setFocus();
                dolar->selectAll();
                QTest::keySequence(dolar, QKeySequence::Paste);
            } else {
                typeInto(dolar, bad);
            }
            QTest::keyClick(dolar, Qt::Key_Return);
            // The refused text stays in the box for the user to correct. The key and the month
            // total keep to 41000 meanwhile, and the marked box with its tool tip says which rate
            // is still in use.
            QCOMPARE(dolar->text(), bad);
            QCOMPARE(key("dolar"), QString("41000"));
            QCOMPARE(strip().label("totalsumu")->text(), QString("48790"));
            QVERIFY2(!dolar->styleSheet().isEmpty(), qPrintable(bad));
            QVERIFY2(dolar->toolTip().contains("Se pastreaza cursul 1€=41000 lei"),
                     qPrintable(dolar->toolTip()));
        }
        // A good rate again takes the mark away.
        typeInto(dolar, "4.9");
        QTest::keyClick(dolar, Qt::Key_Return);
        QCOMPARE(key("dolar"), QString("4.9"));
        QVERIFY(dolar->styleSheet().isEmpty());
    }

    // Typed over the old rate, each keystroke would leave a rate half typed:
    // "4" of "4,95" or "10000" of "100000". Only the finished one is kept,
    // and a comma is the decimal point.
    void theRateIsKeptOnceTypedAndACommaIsItsDecimalPoint() {
        store().setStartup("totalsumdol", "1");
        store().setStartup("dolar", "41000");
        strip().reloadTotals();
        strip().loadOptions();
        strip().clickCurrency();
        QCOMPARE(strip().label("totalsumu")->text(), QString("48790"));
        openPage(0);
        auto* dolar = control<QLineEdit>("dolar");

        // Passes through "4", "4," and "4,9". None of them reaches the key or the total, and the
        // box is not marked while the entry can still become a rate.
        typeInto(dolar, "4,95");
        QCOMPARE(key("dolar"), QString("41000"));
        QCOMPARE(strip().label("totalsumu")->text(), QString("48790"));
        QVERIFY(dolar->styleSheet().isEmpty());
        QTest::keyClick(dolar, Qt::Key_Return);
        QCOMPARE(key("dolar"), QString("4.95"));
        // The box is rewritten in the stored form, with a point, once the entry is finished.
        QCOMPARE(dolar->text(), QString("4.95"));
        QCOMPARE(strip().label("totalsumu")->text(), QString("5.89"));  // 1 x 1.19 x 4.95

        // Half typed, 10000 is a good rate; 100000 is none, and 4.95 stays.
        typeInto(dolar, "100000");
        QCOMPARE(key("dolar"), QString("4.95"));
        QVERIFY(!dolar->styleSheet().isEmpty());
        QTest::keyClick(dolar, Qt::Key_Return);
        QCOMPARE(key("dolar"), QString("4.95"));
        QVERIFY(dolar->toolTip().contains("Se pastreaza cursul 1€=4.95 lei"));

        // Leaving the box finishes the typing as Enter does.
        dolar->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dolar->window()));
        typeInto(dolar, "5,1");
        QCOMPARE(key("dolar"), QString("4.95"));
        // Text1 is on the same page and takes the focus when clicked; that alone stores 5.1, with
        // no Return sent.
        QTest::mouseClick(control<QLineEdit>("Text1"), Qt::LeftButton);
        QCOMPARE(key("dolar"), QString("5.1"));
    }

    void thePingAddressIsWrittenAsTyped() {
        openPage(3);
        // No Return follows: unlike the rate, this key is written while the user types, and any
        // text is taken as it stands.
        typeInto(control<QLineEdit>("Text2"), "http://127.0.0.1:8/");
        QCOMPARE(key("pingadress"), QString("http://127.0.0.1:8/"));
        store().setStartup("pingadress", "http://127.0.0.1:9/");
        strip().loadOptions();
        QCOMPARE(control<QLineEdit>("Text2")->text(), QString("http://127.0.0.1:9/"));
    }

    void theMinimisedOrTrayChoiceFollowsItsCheckBox() {
        // The two choices belong to the box: with showonconect false they are disabled, though
        // startminimize is already loaded into them and shows as soon as they are enabled.
        store().setStartup("showonconect", "false");
        store().setStartup("startminimize", "true");
        strip().loadOptions();
        openPage(1);
        auto* o6 = control<QRadioButton>("Option6");
        auto* o7 = control<QRadioButton>("Option7");
        QVERIFY(!o6->isEnabled() && !o7->isEnabled());
        clickBox(control<QCheckBox>("showonconnect_check"));
        QVERIFY(o6->isEnabled() && o7->isEnabled());
        // "true" in startminimize selects Option6 and "false" selects Option7, which the next two
        // clicks confirm in the other direction.
        QVERIFY(o6->isChecked());
        clickBox(o7);
        QCOMPARE(key("startminimize"), QString("false"));
        clickBox(o6);
        QCOMPARE(key("startminimize"), QString("true"));
        clickBox(control<QCheckBox>("showonconnect_check"));
        QVERIFY(!o6->isEnabled() && !o7->isEnabled());
    }

    void theInterfaceBoxesShowAndHideWhatTheyName() {
        // Never chosen, the month total shows; "0" hides it at the load.
        strip().loadOptions();
        QVERIFY(control<QCheckBox>("cntdown")->isChecked());
        QVERIFY(strip().label("totalsumu")->isVisible());
        store().setStartup("showtotalsum", "0");
        strip().loadOptions();
        QVERIFY(!strip().label("totalsumu")->isVisible());
        openPage(4);
        clickBox(control<QCheckBox>("cntdown"));
        // The label changes on the click itself; no loadOptions() stands between the click and the
        // check. The same holds for the total and the stay-on-top flag below.
        QVERIFY(strip().label("totalsumu")->isVisible());
        clickBox(control<QCheckBox>("cntdown"));
        QVERIFY(!strip().label("totalsumu")->isVisible());
        store().setStartup("showtotal", "false");
        strip().loadOptions();
        QVERIFY(!strip().label("CLOCKU")->isVisible());
        clickBox(control<QCheckBox>("total_check"));
        QVERIFY(strip().label("CLOCKU")->isVisible());
        clickBox(control<QCheckBox>("ontop_check"));
        QVERIFY(strip().windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window whose flags are changed with setWindowFlags(). clickBox insists on a
        // visible box, so this second click also proves that the strip is still on screen after
        // the first.
        clickBox(control<QCheckBox>("ontop_check"));
        QVERIFY(!(strip().windowFlags() & Qt::WindowStaysOnTopHint));
    }

    // The opacity is (300 - position) / 255. Position 50 gives 250 / 255, position 60 gives 240 /
    // 255 and position 120 gives 180 / 255, so a higher position means a fainter window.
    void transparencyIs300LessTheSlidersPosition() {
        openPage(4);
        auto* slider = control<QSlider>("Slider1");
        QCOMPARE(slider->toolTip(), QString("Nivel de transparenta"));
        QVERIFY(!slider->isEnabled());
        clickBox(control<QCheckBox>("Check12"));
        QVERIFY(slider->isEnabled());
        slider->setFocus();
        // One page step is 10, taking the slider from 50 to 60. The key and the window opacity
        // follow at once.
        QTest::keyClick(slider, Qt::Key_PageUp);  // 50 -> 60
        QCOMPARE(key("niv transparenta"), QString("60"));
        QCOMPARE(strip().windowOpacity(), 240 / 255.0);
        // Cleared: opaque again, the slider back at 50 and disabled.
        clickBox(control<QCheckBox>("Check12"));
        QCOMPARE(slider->value(), 50);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(key("niv transparenta"), QString("50"));
        // "Opaque" here means the value for position 50, which is 250 / 255 and not a full 1.0.
        QCOMPARE(strip().windowOpacity(), 250 / 255.0);

        // The next start: the stored position, and the mini window alike.
        store().setStartup("transparent", "True");
        store().setStartup("niv transparenta", "120");
        strip().loadOptions();
        QCOMPARE(slider->value(), 120);
        QCOMPARE(strip().windowOpacity(), 180 / 255.0);
        // The mini window is asked for with the line up, then checked for the same 180 / 255 as
        // the strip, so both have to take the stored position.
        f_->host.line = true;
        strip().showMiniWindow();
        QCOMPARE(strip().miniWindow()->windowOpacity(), 180 / 255.0);
        // Turned off from the settings, the load clears the box as a click
        // would: opaque, the slider back at 50.
        store().setStartup("transparent", "false");
        // This load writes a key: the stored 120 is replaced by 50 because transparency is off.
        // The load of the warning controls, by contrast, leaves their keys alone.
        strip().loadOptions();
        QCOMPARE(key("niv transparenta"), QString("50"));
    }

    // The money warnings on the page "Online": each control writes its key
    // at once and shows it again at the next load.
    void theWarningControlsWriteTheirKeysAndShowThemAgainAfterALoad() {
        // Starts from a fully set state, with mixed spelling in "False", so that the results do
        // not depend on what a missing key means.
        store().setStartup("notificare", "false");
        store().setStartup("audio", "False");
        store().setStartup("vizuala", "false");
        store().setStartup("tip", "lasuma");
        strip().loadOptions();
        openPage(3);
        auto* notify = control<QCheckBox>("notification_check");
        auto* frame = control<QFrame>("notification");
        auto* audio = control<QRadioButton>("audio");
        auto* vizuala = control<QRadioButton>("vizuala");
        auto* step = control<QLineEdit>("lafiecare_check");
        auto* limit = control<QLineEdit>("Text4");
        QVERIFY(!notify->isChecked());
        // The frame around the warning controls is shown only while the box above it is ticked, so
        // a hidden frame is the expected state for "false".
        QVERIFY(!frame->isVisible());
        // Both "false" warn by sound.
        QVERIFY(audio->isChecked() && !vizuala->isChecked());

        clickBox(notify);
        QCOMPARE(key("notificare"), QString("true"));
        QVERIFY(frame->isVisible());
        QVERIFY(audio->isEnabled() && vizuala->isEnabled());
        // Two keys describe one choice, so each click has to write both: the chosen one "true" and
        // the other "false". Writing one alone could leave both true in the store.
        clickBox(vizuala);
        QCOMPARE(key("vizuala"), QString("true"));
        QCOMPARE(key("audio"), QString("false"));
        QVERIFY(!audio->isChecked());
        clickBox(audio);
        QCOMPARE(key("audio"), QString("true"));
        QCOMPARE(key("vizuala"), QString("false"));

        // The kind of warning enables its own amount.
        QVERIFY(step->isEnabled() && !limit->isEnabled());
        clickBox(control<QRadioButton>("Option2"));
        QCOMPARE(key("tip"), QString("lasumatotala"));
        QVERIFY(!step->isEnabled() && limit->isEnabled());
        QVERIFY(!control<QRadioButton>("Option1")->isChecked());
        clickBox(control<QRadioButton>("Option1"));
        QCOMPARE(key("tip"), QString("lasuma"));
        QVERIFY(step->isEnabled() && !limit->isEnabled());

        clickBox(notify);
        QCOMPARE(key("notificare"), QString("false"));
        QVERIFY(!frame->isVisible());
        QVERIFY(!audio->isEnabled() && !vizuala->isEnabled());

        // Set from a terminal: shown at the next load, in lei at the stored rate.
        store().setStartup("notificare", "true");
        store().setStartup("vizuala", "true");
        store().setStartup("audio", "false");
        // A value that matches neither money warning is shown as Option2. The check after the load
        // confirms that "latimp" is still in the store, so just showing it does not overwrite it.
        store().setStartup("tip", "latimp");  // no money warning: the second choice
        store().setStartup("dolar", "41000");
        // The keys hold euro before the 1.19 is applied, and the boxes show lei: 0.1 x 1.19 x
        // 41000 = 4879, and 4.1 x 1.19 x 41000 = 200039.
        store().setStartup("lasuma", "0.1");        // 4879 lei
        store().setStartup("lasumatotala", "4.1");  // 200039 lei
        strip().loadOptions();
        QVERIFY(notify->isChecked());
        QVERIFY(frame->isVisible());
        QVERIFY(vizuala->isChecked() && !audio->isChecked());
        QVERIFY(control<QRadioButton>("Option2")->isChecked());
        QVERIFY(!step->isEnabled() && limit->isEnabled());
        QCOMPARE(step->text(), QString("4879"));
        QCOMPARE(limit->text(), QString("200039"));
        // The load shows the keys; it writes none of them.
        QCOMPARE(key("tip"), QString("latimp"));
        QCOMPARE(key("lasuma"), QString("0.1"));
        QCOMPARE(key("lasumatotala"), QString("4.1"));
        QCOMPARE(key("vizuala"), QString("true"));
        // A reopened panel shows the frame as the box says.
        clickImage(strip().button("options"));
        openPage(3);
        QVERIFY(frame->isVisible());
    }

    // A step of thousands of euro is tens of millions of lei: the box shows
    // the whole amount, and a small one in the panel's own font.
    void aLargeAmountIsShownWhole() {
        // Measures whether the text fits into the line edit. The style needs the frame width in
        // the option to work out the inner rectangle, and the 4 pixels are the margin of 2 that
        // QLineEdit keeps on each side of its text. The box's current font is used, so a smaller
        // font counts as making room.
        auto shownWhole = [](QLineEdit* b) {
            QStyleOptionFrame opt;
            opt.initFrom(b);
            opt.lineWidth = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
            const int room =
                b->style()->subElementRect(QStyle::SE_LineEditContents, &opt, b).width() - 4;
            return QFontMetrics(b->font()).horizontalAdvance(b->text()) <= room;
        };
        store().setStartup("notificare", "true");
        store().setStartup("tip", "lasuma");
        store().setStartup("dolar", "41000");
        // The conversion is the usual one: 1800 x 1.19 x 41000 = 87822000 and 204.9 x 1.19 x 41000
        // = 9997071. The first has eight digits, one more than the step box accepts from the
        // keyboard, so it can only come from a load.
        store().setStartup("lasuma", "1800");         // 87822000 lei
        store().setStartup("lasumatotala", "204.9");  // 9997071 lei
        strip().loadOptions();
        openPage(3);
        auto* step = control<QLineEdit>("lafiecare_check");
        auto* limit = control<QLineEdit>("Text4");
        QCOMPARE(step->text(), QString("87822000"));
        QVERIFY(shownWhole(step));
        QVERIFY(shownWhole(limit));

        // Follows the long amount in the same box, so whatever was done to fit eight digits has to
        // be undone: two digits are shown at size 7 again.
        typeInto(step, "25");
        QTest::keyClick(step, Qt::Key_Return);
        QCOMPARE(step->text(), QString("25"));
        QVERIFY(shownWhole(step));
        QCOMPARE(step->font().pointSize(), 7);
    }

    // The rows cover a step box and a limit box, which differ in what they do with nothing or
    // zero: the step falls back to the price of one pulse, the limit becomes 0. The rate decides
    // whether whole lei or lei with decimals are used.
    void theAmountBoxesKeepTheirRules_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("euroTariff");
        QTest::addColumn<double>("pulsePrice");  // in the tariff's currency
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // One pulse of 0.0208 euro at 41000: 1014.832 lei.
        QTest::newRow("step 2 lei") << "lafiecare_check"
                                    << "41000" << true << 0.0208 << "2"
                                    << "2";
        // 0.0208 x 1.19 x 41000 = 1014.832, shown as 1014. The fraction is cut off, since rounding
        // would give 1015.
        QTest::newRow("step empty: one pulse") << "lafiecare_check"
                                               << "41000" << true << 0.0208 << ""
                                               << "1014";
        QTest::newRow("step 0: one pulse") << "lafiecare_check"
                                           << "41000" << true << 0.0208 << "0"
                                           << "1014";
        // With a tariff in lei the pulse price is taken as it is: 1200 stays 1200, with neither
        // the rate nor the 1.19 applied.
        QTest::newRow("step of a lei tariff") << "lafiecare_check"
                                              << "41000" << false << 1200.0 << ""
                                              << "1200";
        // The eighth character is dropped while typing; the first seven remain and are a valid
        // amount.
        QTest::newRow("step: 7 characters") << "lafiecare_check"
                                            << "41000" << true << 0.0208 << "12345678"
                                            << "1234567";
        // The letter and the minus sign are ignored as they are typed and the digits around them
        // close up to 150.
        QTest::newRow("step: digits only") << "lafiecare_check"
                                           << "41000" << true << 0.0208 << "1a5-0"
                                           << "150";
        // At a rate such as 4.9 the decimal point is accepted, which makes amounts below one leu
        // possible.
        QTest::newRow("step in bani") << "lafiecare_check"
                                      << "4.9" << true << 0.01 << "0.15"
                                      << "0.15";
        // 0.01 x 1.19 x 4.9 = 0.05831, cut to two decimals: 0.05. Rounding would give 0.06.
        QTest::newRow("step 0 in bani") << "lafiecare_check"
                                        << "4.9" << true << 0.01 << "0"
                                        << "0.05";
        QTest::newRow("limit") << "Text4"
                               << "41000" << true << 0.0208 << "250000"
                               << "250000";
        QTest::newRow("limit empty") << "Text4"
                                     << "41000" << true << 0.0208 << ""
                                     << "0";
        // This box takes all eight characters, unlike the step box, and then refuses the amount as
        // a whole: one above ten million ends as 0, not as ten million.
        QTest::newRow("limit above ten million") << "Text4"
                                                 << "41000" << true << 0.0208 << "10000001"
                                                 << "0";
        QTest::newRow("limit in bani") << "Text4"
                                       << "4.9" << true << 0.01 << "60"
                                       << "60";
    }
    void theAmountBoxesKeepTheirRules() {
        QFETCH(QString, box);
        QFETCH(QString, rate);
        QFETCH(bool, euroTariff);
        QFETCH(double, pulsePrice);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const bool stepBox = box == "lafiecare_check";
        const char* settingsKey = stepBox ? "lasuma" : "lasumatotala";
        store().setStartup("notificare", "true");
        // The kind of warning has to match the box under test, because the other amount box is
        // disabled and would take no typing.
        store().setStartup("tip", stepBox ? "lasuma" : "lasumatotala");
        store().setStartup("dolar", rate.toStdString());
        // A marker value that no row produces; that it is gone after typing shows that the key was
        // written without waiting for Return.
        store().setStartup(settingsKey, "777");
        // Currency and pulse price are set before the load and the typing, since the fallback for
        // an empty or zero step is worked out from them.
        f_->host.euro = euroTariff;
        f_->host.slot = TariffSlotInfo{pulsePrice, 60};
        strip().loadOptions();
        openPage(3);
        auto* b = control<QLineEdit>(box.toUtf8().constData());
        QVERIFY(b->isEnabled());

        typeInto(b, typed);
        // Written while the user types; the box keeps what was typed until done.
        QVERIFY(key(settingsKey) != "777");
        // Return may still change the text shown, from empty to 1014 for instance, but not the
        // key: it already holds the final amount during the typing. Comparing with this copy
        // catches a second, different write.
        const QString whileTyping = key(settingsKey);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(b->text(), shown);
        QCOMPARE(key(settingsKey), whileTyping);
        // The key gives back the same lei at the next load.
        b->setText("x");
        strip().loadOptions();
        const QString atLoad = b->text();
        // Compared as numbers, so a different way of writing the same amount passes. At 41000 the
        // 2 lei are stored as about 0.000041 euro; the key needs enough digits for that to come
        // back as 2 and not be cut to 1.
        QCOMPARE(atLoad.toDouble(), shown.toDouble());

        // A click in the box selects it, to be typed over.
        b->deselect();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, b->height() / 2));
        QCOMPARE(b->selectedText(), b->text());
    }

    // The sounds of a session on the page "Interfata": ticked takes the
    // delivered sound or keeps the chosen one, cleared empties the key.
    void theSessionSoundBoxesWriteTheirKeys_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("Check2") << "Check2"
                                << "sndcon"
                                << "soundconnect"
                                << "connect.wav";
        QTest::newRow("Check7") << "Check7"
                                << "snddiscon"
                                << "sounddisconnect"
                                << "disconnect.wav";
    }
    void theSessionSoundBoxesWriteTheirKeys() {
        QFETCH(QString, box);
        QFETCH(QString, chooser);
        QFETCH(QString, settingsKey);
        QFETCH(QString, delivered);
        const std::string k = settingsKey.toStdString();
        // The delivered sounds are expected in the program's own folder, and the key holds the
        // full path and not the bare file name.
        const QString deliveredPath =
            QString::fromStdString((f_->folder.path() / delivered.toStdString()).string());
        store().setStartup(k, "");
        strip().loadOptions();
        openPage(4);
        auto* b = control<QCheckBox>(box.toUtf8().constData());
        ImageButton* choose = strip().button(chooser.toUtf8().constData());
        QVERIFY(!b->isChecked());
        // The chooser's button follows the box in both directions: an empty key leaves it
        // disabled, a tick enables it.
        QVERIFY(!choose->isEnabled());

        clickBox(b);
        QCOMPARE(key(k.c_str()), deliveredPath);
        QVERIFY(choose->isEnabled());
        clickBox(b);
        QCOMPARE(key(k.c_str()), QString(""));
        QVERIFY(!choose->isEnabled());

        // A sound chosen elsewhere ticks the box at the load and stays;
        // cleared, it is let go, and ticked again the delivered one returns.
        store().setStartup(k, "/home/ana/Sunete/salut.wav");
        strip().loadOptions();
        QVERIFY(b->isChecked());
        QVERIFY(choose->isEnabled());
        QCOMPARE(key(k.c_str()), QString("/home/ana/Sunete/salut.wav"));
        // The chosen path is forgotten when the box is cleared. Ticking again stores the delivered
        // file, not salut.wav.
        clickBox(b);
        QCOMPARE(key(k.c_str()), QString(""));
        clickBox(b);
        QCOMPARE(key(k.c_str()), deliveredPath);
    }

    // The chooser of each sound: its title, "Asculta" heard through the
    // program's player before anything is chosen, "OK" storing the file.
    void theSoundChooserListensAndChooses_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<QString>("delivered");
        QTest::newRow("Image4") << 3 << "Image4"
                                << "Alege sunetul"
                                << "sunet"
                                << "alerta.mp3";
        QTest::newRow("sndcon") << 4 << "sndcon"
                                << "Alege sunetul de conectare"
                                << "soundconnect"
                                << "connect.wav";
        QTest::newRow("snddiscon") << 4 << "snddiscon"
                                   << "Alege sunetul de deconectare"
                                   << "sounddisconnect"
                                   << "disconnect.wav";
    }
    void theSoundChooserListensAndChooses() {
        QFETCH(int, page);
        QFETCH(QString, opener);
        QFETCH(QString, title);
        QFETCH(QString, settingsKey);
        QFETCH(QString, delivered);
        const std::string k = settingsKey.toStdString();
        // A folder apart from the program's, and a file name with a blank, so a path built from
        // the delivered folder or split at the blank would not match.
        test::TempDir music;
        const auto mine = music.path() / "sonerie veche.ogg";
        std::ofstream(mine) << "OggS";
        const auto deliveredFile = f_->folder.path() / delivered.toStdString();
        // The delivered file has to exist for the chooser to show and open it in the last run
        // below.
        std::ofstream(deliveredFile) << "RIFF";
        test::RecordingSoundPlayer player;
        panel().setSoundPlayer(&player);
        store().setStartup("notificare", "true");
        // Both session keys are filled because an empty one would disable the button that opens
        // its chooser. The sunet key starts empty.
        store().setStartup("soundconnect", deliveredFile.string());
        store().setStartup("sounddisconnect", deliveredFile.string());
        store().setStartup("sunet", "");
        strip().loadOptions();
        openPage(page);

        // Each run of the chooser: what it showed, then what the user does.
        struct Seen {
            QString title, objectName, file;
            QStringList filters;
        };
        std::vector<Seen> seen;
        std::function<void(SoundChooser&)> act;
        // Stands in for the modal run of the dialog, which would block the test. It shows the
        // chooser, notes its state before anything is clicked, lets the current act play the user,
        // and returns the dialog's result so that the panel sees accepted or rejected as usual. It
        // refers to locals of this test and is of use just while the test runs.
        panel().runSoundChooser = [&](SoundChooser& c) {
            c.show();
            seen.push_back({c.windowTitle(), c.objectName(), QString::fromStdString(c.fileInView()),
                            c.nameFilters()});
            act(c);
            return c.result();
        };

        // Listened to, then chosen.
        act = [&](SoundChooser& c) {
            // Not typing in the name box: the file is taken from the list.
            c.listenButton()->setFocus();
            c.selectFile(QString::fromStdString(mine.string()));
            QTest::mouseClick(c.listenButton(), Qt::LeftButton);
            // A failed check returns from this lambda alone; the chooser then stays without an
            // accepted result, and the test is still marked as failed.
            QCOMPARE(player.played.size(), std::size_t(1));
            QVERIFY(c.isVisible());  // listening chooses nothing
            clickChooserButton(c, QDialogButtonBox::Open);
        };
        clickImage(strip().button(opener.toUtf8().constData()));
        QCOMPARE(seen.size(), std::size_t(1));
        QCOMPARE(seen[0].title, title);
        QCOMPARE(seen[0].objectName, QString("alege"));
        QCOMPARE(seen[0].filters, QStringList{"Sunete (*.wav *.mp3 *.ogg)"});
        QCOMPARE(player.played, std::vector<std::filesystem::path>{mine});
        QCOMPARE(key(k.c_str()), QString::fromStdString(mine.string()));

        // Opened again on the sound chosen; closed, it changes nothing.
        act = [&](SoundChooser& c) { c.reject(); };
        clickImage(strip().button(opener.toUtf8().constData()));
        QCOMPARE(seen.size(), std::size_t(2));
        QCOMPARE(seen[1].file, QString::fromStdString(mine.string()));
        QCOMPARE(key(k.c_str()), QString::fromStdString(mine.string()));

        // Nothing chosen: the delivered sound.
        store().setStartup(k, "");
        act = [&](SoundChooser& c) { clickChooserButton(c, QDialogButtonBox::Open); };
        clickImage(strip().button(opener.toUtf8().constData()));
        QCOMPARE(seen.size(), std::size_t(3));
        QCOMPARE(seen[2].file, QString::fromStdString(deliveredFile.string()));
        QCOMPARE(key(k.c_str()), QString::fromStdString(deliveredFile.string()));
        // The count is for all three runs together: opening the chooser and accepting a file play
        // nothing by themselves.
        QCOMPARE(player.played.size(), std::size_t(1));
    }

    void startingWithTheDesktopWritesAnAutostartEntryAndClearingRemovesIt() {
        // A folder with blanks and quotes: the entry must still start the program.
        test::TempDir top;
        const auto folder = top.path() / "ZELVO \"a\" $b";
        std::filesystem::create_directories(folder);
        // Replaces the fixture's window with one whose program folder has the awkward name. The
        // new panel has not been through attach(), and it starts hidden, hence the show() that
        // follows.
        f_->window =
            std::make_unique<StripWindow>(store(), f_->host, f_->clock, f_->manual, folder);
        strip().show();
        const auto entry = f_->home.path() / "config" / "autostart" / "zelvori.desktop";
        openPage(1);
        clickBox(control<QCheckBox>("Check5"));
        QCOMPARE(key("onstart"), QString("true"));
        QVERIFY(std::filesystem::exists(entry));
        // The entry is read back and split into words by DesktopEntry instead of comparing its raw
        // text. The blank, the quotes and the dollar sign survive only if writing and reading
        // agree on the quoting, and the result has to be exactly two words.
        const auto parsed = DesktopEntry::load(entry);
        QVERIFY(parsed);
        const auto words = parsed->command();
        QVERIFY(words);
        QCOMPARE(*words, (std::vector<std::string>{(folder / "Zelvori").string(), "start"}));

        clickBox(control<QCheckBox>("Check5"));
        QCOMPARE(key("onstart"), QString("false"));
        QVERIFY(!std::filesystem::exists(entry));
        // Loaded ticked, the entry is written again.
        store().setStartup("onstart", "true");
        // The file was removed just before, so its return is the work of the load: the stored key
        // alone is enough to bring the entry back.
        strip().loadOptions();
        QVERIFY(std::filesystem::exists(entry));
    }

    void theFastDialWritesUserinitAndTheBackupComesBack() {
        Registry& reg = store().registry();
        // Every modem class key gets the same starting command X3, and the same text is kept as
        // the backup, so a restored value is easy to tell from the tweaked one.
        for (const auto classKey : ras::kModemClassKeys) {
            SaveSettingString(reg, RegRoot::HKEY_LOCAL_MACHINE,
                              std::string(classKey) + "\\" + std::string(ras::kModemSubkey),
                              "UserInit", "X3");
        }
        store().setStartup("backup", "X3");
        // The checks below look at the first three class keys, each in its subkey 0000.
        const std::vector<std::string> tweaked{std::string(ras::kModemClassKeys[0]),
                                               std::string(ras::kModemClassKeys[1]),
                                               std::string(ras::kModemClassKeys[2])};
        auto userinit = [&](const std::string& classKey) {
            return QString::fromStdString(ReadRegistryString(reg, RegRoot::HKEY_LOCAL_MACHINE,
                                                             classKey + "\\0000", "userinit"));
        };
        openPage(2);
        clickBox(control<QCheckBox>("Check10"));
        QCOMPARE(key("modemspeed"), QString("true"));
        for (const auto& k : tweaked) QCOMPARE(userinit(k), QString("S11=19"));
        clickBox(control<QCheckBox>("Check10"));
        QCOMPARE(key("modemspeed"), QString("false"));
        for (const auto& k : tweaked) QCOMPARE(userinit(k), QString("X3"));
        // With no backup kept, clearing writes an empty command.
        store().remove(SettingsStore::kStartup, "backup");
        clickBox(control<QCheckBox>("Check10"));
        clickBox(control<QCheckBox>("Check10"));
        for (const auto& k : tweaked) QCOMPARE(userinit(k), QString(""));
    }

    void theClockButtonStartsTempryOnlyWhileConnected() {
        openPage(3);
        ImageButton* synk = strip().button("synk");
        clickImage(synk);
        QVERIFY(f_->launcher.asked.empty());  // dead without a connection
        // The same button, clicked again with the line up, now launches the program. The panel
        // asks the host about the connection at the click, with no reload between.
        f_->host.line = true;
        clickImage(synk);
        QCOMPARE(f_->launcher.asked.size(), std::size_t(1));
        QCOMPARE(f_->launcher.asked[0],
                 (std::vector<std::string>{(f_->folder.path() / "Tempryn").string()}));
        QVERIFY(!f_->launcher.discardedOutput[0]);  // its words reach the user
        QVERIFY(!synk->isEnabled());
        // The button is locked after a start to keep a second click from starting the program
        // again. The fake timers are moved forward by hand, so the test does not wait in real
        // time.
        timers_->advance(15);
        QVERIFY(synk->isEnabled());
    }

    void theLinksOpenTheSiteAndANewMail() {
        store().setStartup("explorerpath", "firefox --new-window");
        store().setStartup("webpage", "https://zelvori.example/nou/");
        clickImage(strip().button("options"));
        clickImage(strip().findChild<ImageButton*>("Image24"));
        clickImage(strip().findChild<ImageButton*>("Image25"));
        QCOMPARE(f_->launcher.asked.size(), std::size_t(2));
        // The stored browser command is split into words and the page address is added as the last
        // one. The mail link ignores that command and goes through xdg-open.
        QCOMPARE(f_->launcher.asked[0], (std::vector<std::string>{"firefox", "--new-window",
                                                                  "https://zelvori.example/nou/"}));
        QCOMPARE(f_->launcher.asked[1],
                 (std::vector<std::string>{"xdg-open", "mailto:contact@zelvori.example"}));
    }

    // The texts say what the user does on this system, never on Windows.
    void noTextSpeaksOfWindows() {
        AvertizareDialog advice(store(), AvertizareDialog::Page::Advice, f_->folder.path());
        QStringList texts;
        // findChildren also returns widgets on hidden pages, so all five pages are covered without
        // opening them, and the dialog need not be shown.
        for (QWidget* top : std::initializer_list<QWidget*>{&panel(), &advice}) {
            for (auto* l : top->findChildren<QLabel*>()) texts << l->text();
            for (auto* b : top->findChildren<QAbstractButton*>()) texts << b->text();
        }
        // Guards against an empty pass: if no texts were collected, the loop below would have
        // nothing to refuse and would succeed.
        QVERIFY(texts.contains("Porneste Zelvori odata cu sesiunea desktop (in tray)"));
        for (const QString& t : texts) {
            for (const char* word : {"Windows", "Win98", "Win ME", "2000/Xp", "My Computer",
                                     "Dial-Up Networking", "Control Panel"})
                QVERIFY2(!t.contains(word, Qt::CaseInsensitive), qPrintable(t));
        }
    }

    void theBrowserOptionFindsTheBrowserWhenNoneIsKnown() {
        store().setStartup("explorerpath", "");
        // The key is empty, so ticking the box looks up the program for htm. Of "lynx %u" the
        // command alone is stored; the placeholder is dropped.
        f_->assoc.setProgram("htm", "lynx %u");
        openPage(1);
        clickBox(control<QCheckBox>("Check3"));
        QCOMPARE(key("explorerpath"), QString("lynx"));
    }

    void aProgramListTooLargeToReadIsShownAsSuch() {
        const auto listFile = f_->home.path() / "progs";
        std::ofstream(listFile, std::ios::binary) << "/bin/mail|True\r\n";
        // resize_file fills the added length with zero bytes. The first line is still a valid
        // entry, so it is the size over 1 MiB that causes the refusal and not the format.
        std::filesystem::resize_file(listFile, 65'000'000);
        auto* pro = strip().programListPanel();
        pro->attach(f_->launcher, listFile);
        QCOMPARE(pro->entry()->count(), 1);
        QCOMPARE(pro->entry()->item(0)->text(), QString("Lista e prea mare (peste 1 MiB)"));
        // The message takes the place of a program, so the row has no flags at all and cannot be
        // selected, and its lamp stays dark although the entry in the file says True.
        QCOMPARE(pro->entry()->item(0)->flags(), Qt::NoItemFlags);
        QVERIFY(!pro->sel(0)->isLit());
        // Nothing to run or remove, and the file stays as it was.
        clickImage(strip().findChild<ImageButton*>("Image12"));
        QVERIFY(f_->launcher.asked.empty());
        clickImage(strip().findChild<ImageButton*>("Image14"));
        // Removing would rewrite the file from the list in memory, which holds no programs here.
        // The unchanged size shows that this did not happen.
        QCOMPARE(std::filesystem::file_size(listFile), std::uintmax_t{65'000'000});
    }

    void theProgramListIsEditedFromItsPanel() {
        test::TempDir files;
        // All files get the same script line; the execute permission is the one difference.
        // notes.txt is therefore turned down for its missing permission, not for its content.
        auto program = [&](const char* name, bool exec) {
            const auto p = files.path() / name;
            std::ofstream(p) << "#!/bin/sh\n";
            if (exec) std::filesystem::permissions(p, std::filesystem::perms::owner_all);
            return p;
        };
        const auto mail = program("mail", true);
        const auto notes = program("notes.txt", false);
        const auto app = files.path() / "news.desktop";
        std::ofstream(app) << "[Desktop Entry]\nType=Application\nName=News\nExec=newsreader %u\n";
        const auto listFile = f_->home.path() / "progs";
        auto* pro = strip().programListPanel();
        pro->attach(f_->launcher, listFile);
        // Replaces the file dialog, so the click on Image13 below receives both files at once, one
        // to accept and one to refuse.
        pro->choosePrograms = [&] {
            return QStringList{QString::fromStdString(mail.string()),
                               QString::fromStdString(notes.string())};
        };
        openPage(1);
        clickImage(strip().button("on1"));
        clickImage(strip().findChild<ImageButton*>("Image13"));
        QCOMPARE(pro->entry()->count(), 1);  // the text file is no program
        QCOMPARE(pro->entry()->item(0)->text(), QString("mail"));
        // One line per program: full path, a bar, True or False for its lamp, then carriage return
        // and line feed. A new entry starts as False and the file is written right away.
        QCOMPARE(QString::fromStdString(test::fileText(listFile)),
                 QString::fromStdString(mail.string() + "|False\r\n"));
        QVERIFY(!pro->sel(0)->isLit());

        // Dropped: the desktop entry is taken, the text file is not.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes.string())),
                      QUrl::fromLocalFile(QString::fromStdString(app.string()))});
        // The text sits beside the file addresses in the same drop; the files have to come from
        // the addresses, and the text must not add an entry.
        mime.setText("not a file");
        pro->dropFiles(ProgramListPanel::droppedFiles(mime));
        QCOMPARE(pro->entry()->count(), 2);
        QCOMPARE(pro->entry()->item(1)->text(), QString("news.desktop"));

        // The lamp of row 1 belongs to the second entry. The click lights it and rewrites the
        // file, changing that line alone to True.
        clickImage(pro->sel(1));
        QVERIFY(pro->sel(1)->isLit());
        QCOMPARE(QString::fromStdString(test::fileText(listFile)),
                 QString::fromStdString(mail.string() + "|False\r\n" + app.string() + "|True\r\n"));
        // Run now: a desktop entry starts its Exec line.
        pro->entry()->setCurrentRow(1);
        clickImage(strip().findChild<ImageButton*>("Image12"));
        // The Exec line is "newsreader %u"; with no address to pass, the placeholder is left out
        // and one word remains.
        QCOMPARE(f_->launcher.asked.back(), (std::vector<std::string>{"newsreader"}));
        // Removing the first leaves the second in row 0, still ticked.
        pro->entry()->setCurrentRow(0);
        clickImage(strip().findChild<ImageButton*>("Image14"));
        QCOMPARE(pro->entry()->count(), 1);
        QCOMPARE(pro->entry()->item(0)->text(), QString("news.desktop"));
        // The lamps move up with the entries: row 0 was dark for mail and is now lit for
        // news.desktop, while row 1, lit before, has no entry left and goes dark.
        QVERIFY(pro->sel(0)->isLit());
        QVERIFY(!pro->sel(1)->isLit());
    }
};

// Creates the application object and runs every private slot of the class. The moc file has to be
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(OptionsPanelTest)
#include "OptionsPanelTest.moc"
