// The scheduler panel of the program put together on fakes, used by real
// clicks and typing: the `auto` button, the boxes' rules, the arm buttons,
// the marks on the strip and the mini window, and the power-off window.

#include "monitor/ui/SchedulerPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>

#include "../MonitorHome.h"
#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "FakeFileTypeAssociations.h"
#include "FakePowerControl.h"
#include "FakeProcessLauncher.h"
#include "FakeRasService.h"
#include "FakeStartupDialogs.h"
#include "FakeTextEditor.h"
#include "FakeTimerService.h"
#include "QtTestApp.h"
#include "TempDir.h"
#include "dialup/DialController.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/PowerOffWindow.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/ZelvoriProgram.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
// The two handles live in separate number spaces: kConn keys the fake's connection table
// `ras.conns`, while kCall is passed to the listener with each state the line reports.
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

// Puts a whole ZelvoriProgram on fakes. Time moves by timers.advance and the line changes by
// editing `ras`, so tests can check the very millisecond something happens. Members are declared
// in dependency order (reg before store, clock before timers, realFiles before files), and
// `program` comes last so that it is destroyed first, while the fakes it was given still exist.
class SchedulerPanelTest : public ::testing::Test {
protected:
    // Runs before any program exists, so these settings are in the store when it starts. "Demo" is
    // both the phonebook entry and the name reported as connected, and connectionUp uses it too;
    // the three must stay the same.
    SchedulerPanelTest() {
        test::prepareMonitorHome(store, install.path());
        store.setStartup("runed", "3");
        store.setStartup("readed 2.73", "true");
        ras.addEntry("Demo");
        ras.connectedNameValue = "Demo";
    }

    // Kept out of the constructor so that a test can first store settings such as "autodial" or
    // "ping". The helpers that reach the strip, the panel or the line's listener need it to have
    // run.
    void startProgram() {
        ZelvoriProgram::Services s{store,
                                   *reg,
                                   clock,
                                   timers,
                                   ras,
                                   files,
                                   launcher,
                                   fileTypes,
                                   editor,
                                   install.path(),
                                   home.path() / "progs"};
        s.power = &power;
        program = std::make_unique<ZelvoriProgram>(s);
        // Set before start(), so a refused power-off at any later moment lands in `failures` for
        // the test to read.
        program->powerOffFailed = [this](const std::string& text) { failures.push_back(text); };
        program->start(false, &dialogs);
        // Qt's isVisible() is true only when the ancestors are visible too, so without a shown
        // strip every visibility check on its children would be false.
        strip().show();
    }

    StripWindow& strip() { return program->window(); }
    SchedulerPanel& panel() { return *strip().schedulerPanel(); }
    template <class W>
    W* find(const char* name) {
        // The search goes down through all descendants and needs both the object name and the
        // widget type to match.
        W* w = strip().findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* box(const char* name) { return find<QLineEdit>(name); }
    void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(w, b, {}, w->rect().center());
    }
    // The mouse button chooses the side: left opens the timed disconnect, right the timed connect.
    void clickAuto(Qt::MouseButton b) { click(strip().button("auto"), b); }
    // Types into a box as a user does: a click into it, the whole text chosen, then the keys.
    void type(QLineEdit* b, const QString& keys) {
        // The click also gives the box the focus, which the spin buttons rely on. Keys arrive one
        // at a time, so a box's rule sees each partial text: typing "80" passes through "8" first.
        click(b);
        b->selectAll();
        QTest::keyClicks(b, keys);
    }

    // Fills in the connection table but tells nobody; the program hears of it when
    // lineReports(kConnected) follows. The table has to be filled first so that it agrees with the
    // report.
    void connectionUp() {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
    }
    void lineReports(std::uint32_t state) { ras.listener->onCallState(kCall, state); }
    void lineDrops() {
        // The connection goes before the reports, so code that looks at the table from inside the
        // callback finds it already gone.
        ras.conns.clear();
        lineReports(ras::callstate::kDisconnected);
        lineReports(ras::callstate::kIdle);
    }

    QApplication& app = test::qtApp();
    test::TempConfigHome home;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    // Tests count from this moment: the stop boxes open at "10" and "00", and a forecast of four
    // minutes reads "2-10:04:00", the 2 being the day of the month.
    test::FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0)};
    test::FakeTimerService timers{clock};
    test::FakeRasService ras;
    PosixDurableFiles realFiles;
    // Records appended text in `appends`, where tests read the invoice line, and is built over the
    // real files.
    test::FakeDurableFiles files{&realFiles};
    test::FakeProcessLauncher launcher;
    test::FakeFileTypeAssociations fileTypes;
    test::FakeTextEditor editor;
    test::FakeStartupDialogs dialogs;
    test::FakePowerControl power;
    std::vector<std::string> failures;
    std::unique_ptr<ZelvoriProgram> program;
};

TEST_F(SchedulerPanelTest, AutoOpensEachSideAndClosesItAgain) {
    startProgram();
    EXPECT_EQ(strip().button("auto")->toolTip(),
              "Conectare(clk dr)/Deconectare(clk st) programata");
    // Without this, the later check that the statistics are hidden would pass even if the
    // scheduler panel never closed them.
    strip().toggleStatistics();  // the statistics are open first
    ASSERT_TRUE(strip().statusPanel()->isVisible());

    clickAuto(Qt::LeftButton);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(find<QFrame>("conectare")->isVisible());
    EXPECT_TRUE(find<QLabel>("dekon")->isVisible());
    EXPECT_FALSE(strip().statusPanel()->isVisible());
    EXPECT_EQ(strip().height(), strip().openHeightPx());
    // Opened idle, the stop hour is the present one.
    EXPECT_EQ(box("hstop")->text(), "10");
    EXPECT_EQ(box("minstop")->text(), "00");

    // A click with the other button switches sides and leaves the panel open; a second click with
    // the same button closes it and returns the strip to its closed height.
    clickAuto(Qt::RightButton);  // the other side, still open
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(find<QFrame>("conectare")->isVisible());
    clickAuto(Qt::RightButton);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(strip().height(), strip().stripHeightPx());

    clickAuto(Qt::LeftButton);
    clickAuto(Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(SchedulerPanelTest, EveryBoxKeepsItsRuleAndItsKey) {
    startProgram();
    clickAuto(Qt::LeftButton);
    // `shown` is what the box holds after its rule, `stored` what the settings hold at once under
    // `key`. They can differ: seconds typed as "7" show "7" but are stored as "07".
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        const char* key;
        const char* stored;
    } cases[] = {
        {"hhh", "80", "72", "timpstop", "72:00:00"},
        {"mmm", "75", "59", "timpstop", "72:59:00"},
        {"sss", "7", "7", "timpstop", "72:59:07"},
        {"hstop", "24", "23", "laora", "23:00"},
        {"minstop", "75", "59", "laora", "23:59"},
        {"stopsuma", "123456789", "1234567", "stopsum", "1234567"},
        {"stopsuma", "2.5", "2.5", "stopsum", "2.5"},
        {"Text3", "65", "59", "inactivitytime", "59"},
        {"hhh", "a1b", "1", "timpstop", "01:59:07"},  // digits only
    };
    // The rows share one panel and build on each other, so their order matters. `timpstop` joins
    // three boxes: 80 hours become 72, then 75 minutes become 59, then 7 seconds give "72:59:07",
    // and the last row changes just the hours, to "01:59:07".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box + std::string(" ") + c.typed);
        type(box(c.box), c.typed);
        EXPECT_EQ(box(c.box)->text().toStdString(), c.shown);
        EXPECT_EQ(store.get(S, c.key), c.stored);
    }
    clickAuto(Qt::RightButton);
    type(box("Text5"), "25");
    EXPECT_EQ(box("Text5")->text(), "23");
    type(box("Text6"), "75");
    EXPECT_EQ(box("Text6")->text(), "59");
    // Both boxes make up one stored time, so the clamped 23 and 59 are checked together here.
    EXPECT_EQ(store.get(S, "za_tstart"), "23:59");
}

TEST_F(SchedulerPanelTest, MinutesAreWrittenWithTwoDigitsAMomentAfterTheyChange) {
    startProgram();
    clickAuto(Qt::LeftButton);
    // The fake clock stands still until timers.advance, so the clicks below all fall inside the
    // delay before the box is rewritten.
    type(box("mmm"), "5");
    EXPECT_EQ(box("mmm")->text(), "5");
    click(find<QRadioButton>("Option5"));
    click(find<ImageButton>("Image3"));  // armed before the boxes are rewritten
    // One millisecond short of the delay the text is untouched; the next millisecond turns "5"
    // into "05". That rewrite changes the text of an armed mode's box, which must not count as a
    // user's edit, since an edit disarms.
    timers.advance(SchedulerPanel::kReformatMs - 1);
    EXPECT_EQ(box("mmm")->text(), "5");
    timers.advance(1);
    EXPECT_EQ(box("mmm")->text(), "05");
    // Only the look changed: the duration stays armed.
    EXPECT_EQ(program->scheduler().armedMode(), SessionScheduler::Mode::Duration);
}

TEST_F(SchedulerPanelTest, TheSpinButtonsActOnTheFocusedBoxAndWrap) {
    startProgram();
    clickAuto(Qt::LeftButton);
    type(box("hstop"), "0");
    // focusedBox() gives the panel's own short name for the box, not its object name. It has to
    // survive the click on the scroll bar, or the step would have no box to act on.
    EXPECT_EQ(panel().focusedBox(), "h");
    auto* spin = find<QScrollBar>("vscroll1");
    // The arrow at the top goes down a step: below 0 the hour wraps to 23.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(box("hstop")->text(), "23");
    // Near the bottom edge the step goes up, so 23 wraps to 0. The hour is written without a
    // leading zero, unlike the seconds below, where 59 wraps to "00".
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
    EXPECT_EQ(box("hstop")->text(), "0");

    type(box("sss"), "59");
    EXPECT_EQ(panel().focusedBox(), "ss");
    auto* spin2 = find<QScrollBar>("VScroll2");
    QTest::mouseClick(spin2, Qt::LeftButton, {}, QPoint(spin2->width() / 2, spin2->height() - 2));
    EXPECT_EQ(box("sss")->text(), "00");
}

TEST_F(SchedulerPanelTest, ArmingMarksTheRowAndTheMiniWindowAndAnEditDisarms) {
    startProgram();
    clickAuto(Qt::LeftButton);
    type(box("hhh"), "1");
    ImageButton* image3 = find<ImageButton>("Image3");
    click(image3);  // no option chosen: nothing
    EXPECT_FALSE(program->scheduler().armed());

    // Option5 selects the duration as the mode to arm, and choosing it also brings up the
    // power-off box.
    click(find<QRadioButton>("Option5"));
    EXPECT_TRUE(find<QCheckBox>("autoclose")->isVisible());
    click(image3);
    EXPECT_EQ(program->scheduler().armedMode(), SessionScheduler::Mode::Duration);
    EXPECT_EQ(store.get(S, "temporizare"), "true");
    EXPECT_EQ(image3->toolTip(), "Dezactiveaza deconectarea programata");
    QLabel* cec = find<QLabel>("cec");
    EXPECT_TRUE(cec->isVisible());
    // The mark sits beside the armed row, four pixels below the top of its hours box.
    EXPECT_EQ(cec->y(), find<QLineEdit>("hhh")->y() + 4);

    connectionUp();
    lineReports(ras::callstate::kConnected);
    // The session starts being timed 3 seconds after the line reports connected. The armed
    // duration is an hour, so it is still pending when the mini window opens.
    timers.advance(3000);
    strip().showMiniWindow();
    ASSERT_NE(strip().miniWindow(), nullptr);
    EXPECT_TRUE(strip().miniWindow()->redMark()->isVisible());

    // Any box of the armed duration disarms it, not just the hours box typed into earlier. Row
    // mark, tooltip and mini window must all follow.
    type(box("mmm"), "3");  // the armed mode's box
    EXPECT_FALSE(program->scheduler().armed());
    EXPECT_FALSE(cec->isVisible());
    EXPECT_EQ(image3->toolTip(), "Activeaza deconectarea programata");
    EXPECT_FALSE(strip().miniWindow()->redMark()->isVisible());
}

TEST_F(SchedulerPanelTest, TheArmedDurationEndsTheSessionAndTheLineSaysSo) {
    startProgram();
    clickAuto(Qt::LeftButton);
    type(box("hhh"), "0");
    type(box("mmm"), "1");
    type(box("sss"), "30");
    click(find<QRadioButton>("Option5"));
    click(find<ImageButton>("Image3"));
    connectionUp();
    lineReports(ras::callstate::kConnected);
    // 3 seconds until timing starts plus the armed 1 min 30 s: at 92,999 ms nothing is hung up, at
    // 93,000 ms the hang-up is requested.
    timers.advance(3000 + 90'000 - 1);
    EXPECT_TRUE(ras.hungUp.empty());
    timers.advance(1);
    ASSERT_FALSE(ras.hungUp.empty());
    // The fake records the hang-up request but the line stays up until the test drops it; the
    // invoice line is looked for after that.
    lineDrops();
    ASSERT_FALSE(files.appends.empty());
    const std::string line = files.appends.back().bytes;
    // The logged time is the armed 1:30, without the 3 seconds before timing began.
    EXPECT_NE(line.find("|00:01:30 >> 0.02 eur"), std::string::npos) << line;
    EXPECT_NE(line.find("(deconectarea automata)"), std::string::npos) << line;
    // An automatic end uses up the arming, so the row's mark is gone and another session needs a
    // new click.
    EXPECT_FALSE(find<QLabel>("cec")->isVisible());
}

TEST_F(SchedulerPanelTest, TheMinuteBeforeThePowerOffShowsAWindowThatCancelsIt) {
    startProgram();
    clickAuto(Qt::LeftButton);
    type(box("hhh"), "0");
    type(box("mmm"), "0");
    type(box("sss"), "40");
    click(find<QRadioButton>("Option5"));
    click(find<QCheckBox>("autoclose"));
    click(find<ImageButton>("Image3"));
    EXPECT_EQ(store.get(S, "autoclose"), "true");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    // Runs the 40-second session to its automatic end. The countdown window is expected once the
    // line has dropped, not at the hang-up request.
    timers.advance(3000 + 40'000);
    lineDrops();
    PowerOffWindow* w = program->powerOffWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->text()->text(), "Calculatorul se va opri in 60 secunde.");
    timers.advance(20'000);
    EXPECT_EQ(w->text()->text(), "Calculatorul se va opri in 40 secunde.");
    QCheckBox* autoclose = find<QCheckBox>("autoclose");
    EXPECT_TRUE(autoclose->isChecked());
    click(w->cancelButton());
    EXPECT_FALSE(w->isVisible());
    // 40 seconds were left at the cancel, so a countdown still running unseen would have reached
    // its end and made a request by now.
    timers.advance(60'000);
    EXPECT_EQ(power.requests, 0);
    // Cancelled, the power-off is disarmed, and the box says so: the next
    // automatic end switches nothing off.
    EXPECT_FALSE(autoclose->isChecked());
    EXPECT_EQ(store.get(S, "autoclose"), "false");
    EXPECT_FALSE(program->scheduler().autoClose());

    // Not cancelled, and refused by the system: the user is told.
    power.answer = {false, "Operation inhibited"};
    // Started directly, with no session, because the cancel above unticked the box. This one runs
    // its full 60 seconds; the request count of 1 also shows that the cancelled countdown made
    // none.
    program->powerOffCountdown().begin();
    timers.advance(60'000);
    EXPECT_EQ(power.requests, 1);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Operation inhibited"), std::string::npos);
}

TEST_F(SchedulerPanelTest, AfterACancelledPowerOffTheNextAutomaticEndSwitchesNothingOff) {
    startProgram();
    clickAuto(Qt::LeftButton);
    type(box("hhh"), "0");
    type(box("mmm"), "0");
    type(box("sss"), "40");
    click(find<QRadioButton>("Option5"));
    click(find<QCheckBox>("autoclose"));
    // The power-off box is ticked once, before the loop, so the second session runs with what the
    // cancel left behind. Image3 is clicked on each pass because the first automatic end disarmed
    // the duration.
    for (int session = 0; session < 2; ++session) {
        click(find<ImageButton>("Image3"));
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000 + 40'000);
        lineDrops();
        PowerOffWindow* w = program->powerOffWindow();
        if (session == 0) {
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            click(w->cancelButton());
        } else {
            // The window from the first session may still exist, so hidden counts as well as
            // absent.
            EXPECT_TRUE(w == nullptr || !w->isVisible());
        }
        // Longer than any countdown still pending, so a power-off in either session would show in
        // the count below.
        timers.advance(60'000);
    }
    EXPECT_EQ(power.requests, 0);
    // Ticked again, it is armed again.
    click(find<QCheckBox>("autoclose"));
    // The click toggles the box, so "true" here also proves that it was unticked before.
    EXPECT_EQ(store.get(S, "autoclose"), "true");
}

TEST_F(SchedulerPanelTest, TheConnectButtonArmsTheTimeOfItsBoxes) {
    startProgram();
    clickAuto(Qt::RightButton);
    type(box("Text5"), "10");
    type(box("Text6"), "02");
    QLabel* mark = find<QLabel>("Image20");
    EXPECT_FALSE(mark->isVisible());
    click(find<ImageButton>("Image22"));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(store.get(S, "autoconect"), "true");
    // 120 seconds from 10:00:00 reach the typed 10:02 exactly.
    timers.advance(120'000);  // 10:02
    ASSERT_EQ(ras.dials.size(), 1u);
    // The timed connect stays armed after it has dialled, so this click turns it off rather than
    // on.
    click(find<ImageButton>("Image22"));
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(store.get(S, "autoconect"), "false");
}

// The scheduled connect dials as the connect button does, so a failed dial of
// it is redialled 2.5 s later when "Autoformeaza" is ticked, like any dial,
// and not when it is not.
class ScheduledConnectDialFails : public SchedulerPanelTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(ScheduledConnectDialFails, IsRedialledOnlyWithAutodial) {
    const bool autodial = GetParam();
    // Stored before the start, so the program comes up with the setting in place.
    store.setStartup("autodial", autodial ? "true" : "false");
    startProgram();
    clickAuto(Qt::RightButton);
    type(box("Text5"), "10");
    type(box("Text6"), "01");
    click(find<ImageButton>("Image22"));
    timers.advance(60'000);  // 10:01
    ASSERT_EQ(ras.dials.size(), 1u);
    // The dial must have left a connection in the fake, because the next step takes the first one
    // from the table and makes it fail.
    ASSERT_EQ(ras.conns.size(), 1u);
    ras.setState(ras.conns.begin()->first, ras::ConnState::ConnectDevice, ras::err::kLineBusy);
    timers.advance(1000);  // the status poll sees the busy line and hangs up
    lineReports(ras::callstate::kIdle);
    // The redial wait runs from the idle report: one millisecond early there is still one dial,
    // and the next millisecond brings the second if autodial is on.
    timers.advance(DialController::kRedialMs - 1);
    EXPECT_EQ(ras.dials.size(), 1u);
    timers.advance(1);
    EXPECT_EQ(ras.dials.size(), autodial ? 2u : 1u);
    // This also carries the clock past 10:02, showing that the timed connect at 10:01 does not
    // fire a second time.
    timers.advance(60'000);  // the redial is still dialling; without autodial nothing more
    EXPECT_EQ(ras.dials.size(), autodial ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Autodial, ScheduledConnectDialFails, ::testing::Bool());

TEST_F(SchedulerPanelTest, TheStatisticsButtonAndTheMiniWindowShowWhetherTheInternetAnswers) {
    store.setStartup("ping", "false");
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 5000);  // timed, confirmed and looked at
    strip().showMiniWindow();
    // reachable() has three states: no value without a session, false when nothing answers, true
    // when something does. An empty optional is not equal to false, so this check also proves that
    // a value is there.
    EXPECT_EQ(strip().miniWindow()->reachable(), false);
    ImageButton* stats = strip().button("Image17");
    ASSERT_TRUE(stats->badge().has_value());
    // Kept to compare with later: the test asks that the two badge colours differ, not which
    // colours they are.
    const QColor silent = *stats->badge();
    // Changed while the program runs; it must be picked up within a second, with no restart.
    store.setStartup("ping", "true");
    timers.advance(1000);
    EXPECT_EQ(strip().miniWindow()->reachable(), true);
    ASSERT_TRUE(stats->badge().has_value());
    EXPECT_NE(*stats->badge(), silent);
    lineDrops();
    timers.advance(1000);
    EXPECT_FALSE(strip().miniWindow()->reachable().has_value());
    EXPECT_FALSE(stats->badge().has_value());
}

TEST_F(SchedulerPanelTest, APredictionWalksTheTariffThatPricesTheSession) {
    startProgram();
    clickAuto(Qt::LeftButton);
    // 0.05831 lei a minute: 0.2 lei are spent with the fourth pulse, at 10:03.
    type(box("stopsuma"), "0.2");
    // Three pulses cost 0.17493 lei, short of 0.2, and four cost 0.23324. The forecast is
    // therefore the end of the fourth minute, 10:04:00, and the box is rewritten with the price of
    // those whole pulses, 0.23.
    click(find<ImageButton>("Image18"));
    EXPECT_EQ(find<QLabel>("at")->text(), "2-10:04:00");
    EXPECT_EQ(box("stopsuma")->text(), "0.23");
    // Typed again because the forecast replaced 0.2 with 0.23. Image19 gives the same answer as a
    // length of time instead of a clock time.
    type(box("stopsuma"), "0.2");
    click(find<ImageButton>("Image19"));
    EXPECT_EQ(find<QLabel>("at")->text(), "00:04:00");
    type(box("hhh"), "0");
    type(box("mmm"), "10");
    type(box("sss"), "0");
    // The opposite direction, from a duration to a sum: ten pulses of 0.05831 make 0.5831, shown
    // as 0.58.
    click(find<ImageButton>("Image21"));
    EXPECT_EQ(box("stopsuma")->text(), "0.58");
}

}  // namespace
}  // namespace zelvori
