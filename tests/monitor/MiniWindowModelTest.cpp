/*
 * Checks the mini window's model and the rules that pick a window form around a session. The model
 * keeps its place and display type in the store, so a later window picks up both, while the red
 * mark and the zeroed cost after a session are state of the model itself. Figures come in as a
 * DisplayFigures and leave as texts, for the session alone or for the day, depending on the stored
 * type. The form rules need only the store's flags, or the current form and a bool.
 */
#include "monitor/MiniWindowModel.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "monitor/WindowForm.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {

class MiniWindow : public ::testing::Test {
protected:
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

// The second argument is the number of twips per pixel: a stored 1500 is 100 pixels at 15 and 125
// at 12. Saving multiplies back, so -20 becomes -300, and places left of the origin survive the
// round trip.
TEST_F(MiniWindow, ThePlaceNeedsBothKeysAndIsKeptInTwips) {
    DisplayPresenter presenter(store);
    MiniWindowModel m(store, presenter);
    EXPECT_FALSE(m.storedPlace(15));
    store.setStartup("smallleft", "1500");
    EXPECT_FALSE(m.storedPlace(15));
    // Unlike the strip's place, a top of 0 is a place like any other.
    store.setStartup("smalltop", "0");
    EXPECT_EQ(m.storedPlace(15), (PointPx{100, 0}));
    EXPECT_EQ(m.storedPlace(12), (PointPx{125, 0}));

    m.savePlace({-20, 700}, 15);
    EXPECT_EQ(store.startup("smallleft"), "-300");
    EXPECT_EQ(store.startup("smalltop"), "10500");
    EXPECT_EQ(m.storedPlace(15), (PointPx{-20, 700}));
}

TEST_F(MiniWindow, FiguresFollowTheDisplayTypeAndTheClickSwitchesAndSavesIt) {
    store.setStartup("displaytipemic", "1");
    store.setStartup("state", "$");
    DisplayPresenter presenter(store);
    MiniWindowModel m(store, presenter);
    DisplayFigures f;
    f.lineConnected = true;
    f.sessionRunning = true;
    f.sessionSum = 0.139;
    f.sessionTimeText = "1:05:07";
    f.todaySum = 0.5;
    f.todayTimeText = "1:55:30";

    MiniFigures s = m.figures(f);
    EXPECT_TRUE(m.showsSession());
    EXPECT_EQ(s.hours + s.minutes + s.seconds, "010507");
    EXPECT_EQ(s.cost, "0.139");
    EXPECT_EQ(s.costToolTip, "Costul sesiunii curente");

    m.toggle();
    EXPECT_EQ(store.startup("displaytipemic"), "0");
    s = m.figures(f);
    // Today's figures leave out the running session, so it is added here: 1:55:30 plus 1:05:07
    // carries into 3:00:37, and 0.5 plus 0.139 gives 0.639.
    EXPECT_EQ(s.hours + s.minutes + s.seconds, "030037");
    EXPECT_EQ(s.cost, "0.639");
    EXPECT_EQ(s.timeToolTip, "Timpul de astazi");

    m.toggle();
    EXPECT_EQ(store.startup("displaytipemic"), "1");
    // A new window reads the type saved by the last click.
    DisplayPresenter again(store);
    EXPECT_TRUE(MiniWindowModel(store, again).showsSession());
}

TEST_F(MiniWindow, TheSessionEndDropsTheRedMarkAndZeroesTheCostUntilTheNextSession) {
    store.setStartup("displaytipemic", "0");  // today's figures: a cost that is not 0 on its own
    DisplayPresenter presenter(store);
    MiniWindowModel m(store, presenter);
    DisplayFigures f;
    f.todaySum = 0.5;
    m.setDisconnectArmed(true);
    EXPECT_TRUE(m.redMark());
    m.sessionEnded();
    EXPECT_FALSE(m.redMark());
    // The cost reads 0 although todaySum is still 0.5. Only lineConnected changes before the next
    // call, and that alone brings the real sum back.
    EXPECT_EQ(m.figures(f).cost, "0");
    f.lineConnected = true;  // the next session is timed
    EXPECT_EQ(m.figures(f).cost, "0.5");
}

TEST(WindowFormRules, OnConnectAndAfterTheSession) {
    test::TempConfigHome home;
    auto reg = Registry::openDefault().registry;
    SettingsStore store(*reg);
    // "showonconect" decides whether there is a form at all; "startminimize" then chooses between
    // the mini window and the tray. A flag in the wrong case counts as off, so "True" leads to the
    // tray and "TRUE" to no form.
    EXPECT_FALSE(windowFormOnConnect(store));
    store.setStartup("startminimize", "true");
    EXPECT_FALSE(windowFormOnConnect(store));
    store.setStartup("showonconect", "true");
    EXPECT_EQ(windowFormOnConnect(store), WindowForm::MiniWindow);
    store.setStartup("startminimize", "True");  // flags are compared exactly
    EXPECT_EQ(windowFormOnConnect(store), WindowForm::Tray);
    store.setStartup("showonconect", "TRUE");
    EXPECT_FALSE(windowFormOnConnect(store));

    // The bool matters for the mini window, which goes to the tray when it is true and to the
    // strip when it is false. The tray and the strip stay as they are even with true.
    EXPECT_EQ(windowFormAfterSession(WindowForm::MiniWindow, true), WindowForm::Tray);
    EXPECT_EQ(windowFormAfterSession(WindowForm::MiniWindow, false), WindowForm::Strip);
    EXPECT_EQ(windowFormAfterSession(WindowForm::Tray, true), WindowForm::Tray);
    EXPECT_EQ(windowFormAfterSession(WindowForm::Strip, true), WindowForm::Strip);
}

}  // namespace
}  // namespace zelvori
