/*
 * Plays the life of a dial-up call against fakes of the phone book, line, timers, settings, window
 * and host, and checks what the dialer does at each step. A dial stores its handle, marks itself
 * pending and starts a status poll; a state set in the fake is seen only when the timers advance
 * by 100 ms, while line events go straight in through onCallState. The shared flags tie the two
 * paths together: they decide whether an idle line means a failed dial, which may be redialled, or
 * the end of a session. Tests therefore often set flags by hand to reach a given point.
 */
#include "DialFixture.h"

namespace zelvori {
namespace {
using namespace ras;
using test::DialFixture;

// Adds one helper to the shared fixture, which supplies the fakes, the flags and the dialer under
// test.
class Dialer : public DialFixture {
protected:
    // Dials the first account and returns its handle.
    RasHandle dialFirst() {
        ras.addEntry("Home");
        flags.lastAccount = "0";
        dialer.DialLastAccount();
        // Holds only when no dial has been recorded yet, so a test that calls this in a loop has
        // to clear ras.dials, and ras.entries too, as the call adds "Home" each time.
        EXPECT_EQ(ras.dials.size(), 1u);
        return flags.dialHandle;
    }
};

TEST_F(Dialer, DialSequenceDialsTheLastAccountAndStartsThePoll) {
    ras.addEntry("Other");
    ras.addEntry("Home", "bob", "secret");
    // A number is read as a place in the list counted from 0, so "1" means "Home" and not "Other".
    flags.lastAccount = "1";
    // Set beforehand so that the false checked below proves the dial cleared it. The clock is
    // moved for a like reason: the stored start tick must be the time of the dial, not the clock's
    // first value.
    flags.sessionStarted = true;
    clock.advance(500);
    dialer.DialLastAccount();
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "Home");
    EXPECT_EQ(ras.dials[0].password, "secret");
    EXPECT_NE(flags.dialHandle, 0u);
    EXPECT_TRUE(ras.conns.count(flags.dialHandle));
    EXPECT_TRUE(flags.dialPending);
    EXPECT_TRUE(flags.accountKnown);
    EXPECT_FALSE(flags.sessionStarted);
    EXPECT_EQ(flags.dialStartTick, clock.tickMs());
    EXPECT_EQ(view.conectTooltip, "Deconecteaza");
    EXPECT_TRUE(dialer.statusPollActive());
}

TEST_F(Dialer, NewDialHangsUpWhatWasUp) {
    const RasHandle first = dialFirst();
    // DialLastAccount does not refuse while a dial is pending; that check belongs to the F11 key.
    // Called directly, it hangs up the first connection and gets a new handle.
    dialer.DialLastAccount();
    EXPECT_EQ(ras.hungUp, std::vector<RasHandle>{first});
    EXPECT_NE(flags.dialHandle, first);
}

// A dial that finds no account to dial says why and leaves nothing pending:
// F11 dials again at once, and no redial follows.
TEST_F(Dialer, ADialThatCannotStartSaysWhyAndLeavesNothingPending) {
    struct Case {
        const char* phonebook;  // one letter an account
        const char* last;
        const char* text;
    } cases[] = {
        {"", "0", "Nu exista niciun cont!"},
        {"A", "-1", "Nu a fost ales niciun cont!"},
        {"AC", "B", "Contul B nu mai exista!"},
        {"A", "3", "Ultimul cont folosit nu mai exista!"},  // a place past the list's end
    };
    // With autodial on, the absence of a redial below is the dialer's decision and not merely the
    // setting being off.
    settings.setStartup("autodial", "true");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        ras.entries.clear();
        for (const char* n = c.phonebook; *n != '\0'; ++n) ras.addEntry(std::string(1, *n));
        // A stale handle, so that the 0 expected afterwards shows it was cleared.
        flags.dialHandle = 77;
        flags.lastAccount = c.last;
        dialer.DialLastAccount();
        EXPECT_TRUE(ras.dials.empty());
        EXPECT_EQ(flags.dialHandle, 0u);
        EXPECT_FALSE(flags.dialPending);
        EXPECT_FALSE(dialer.statusPollActive());
        EXPECT_EQ(view.label26, c.text);
        // Twice the 2500 ms after which a failed dial is redialled, so a redial armed by mistake
        // would have come by now.
        timers.advance(5000);
        EXPECT_FALSE(dialer.redialArmed());
        EXPECT_TRUE(ras.dials.empty());
        // With no account to dial, F11 leaves no new entry in ras.dials; the cost reset is the
        // visible sign that the key was accepted.
        const int resets = host.costResets;
        dialer.hotKeys("F11");  // not refused as pending
        EXPECT_EQ(host.costResets, resets + 1);
        // Ten seconds let the failure text run out, so its timer does not reach into the next
        // case.
        timers.advance(10'000);
    }
}

// The panel's dial button with no account chosen dials nothing and says so.
TEST_F(Dialer, TheDialButtonWithNoAccountChosenSaysSo) {
    ras.addEntry("A");
    accounts.dunshow();
    accounts.select(-1);
    dialer.dialButton();
    EXPECT_TRUE(ras.dials.empty());
    EXPECT_FALSE(flags.dialPending);
    EXPECT_FALSE(dialer.statusPollActive());
    EXPECT_EQ(view.label26, "Nu a fost ales niciun cont!");
}

// The last account is remembered by name: the accounts before it in the list
// may be deleted, and F11 still dials it, never the one that took its place.
TEST_F(Dialer, TheLastAccountIsRememberedByNameWhenAnEarlierOneIsDeleted) {
    ras.addEntry("A");
    ras.addEntry("B");
    ras.addEntry("C");
    accounts.dunshow();
    // B stands at place 1 of A, B, C. Once A is deleted the list is B, C and place 1 belongs to C,
    // so a remembered place would dial the wrong account.
    accounts.select(1);
    dialer.dialButton();
    EXPECT_EQ(settings.startup("last"), "B");
    dialer.hangUp();
    // F11 is ignored while a dial is pending, so the flag is cleared before the key is pressed.
    flags.dialPending = false;
    accounts.dunshow();
    accounts.select(0);
    accounts.deleteAccount();
    ASSERT_EQ(view.combo, (std::vector<std::string>{"B", "C"}));
    dialer.hotKeys("F11");
    ASSERT_EQ(ras.dials.size(), 2u);
    EXPECT_EQ(ras.dials[1].entryName, "B");
}

// A store written before holds the account's place: read once as the
// account there, then kept by name.
TEST_F(Dialer, AnOldPlaceInTheListIsReadOnceThenKeptByName) {
    ras.addEntry("A");
    ras.addEntry("B");
    settings.setStartup("last", "1");
    flags.lastAccount = settings.startup("last");
    dialer.DialLastAccount();
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "B");
    // Dialling replaces the place with the name in the settings and in the flag alike; if either
    // kept "1", a later dial could still go by place.
    EXPECT_EQ(settings.startup("last"), "B");
    EXPECT_EQ(flags.lastAccount, "B");
    dialer.hangUp();
    // B moves to place 0, and the old place 1 now lies past the end of the list; only the name
    // still finds it.
    ras.deleteEntry("A");
    flags.dialPending = false;
    dialer.hotKeys("F11");
    ASSERT_EQ(ras.dials.size(), 2u);
    EXPECT_EQ(ras.dials[1].entryName, "B");
}

TEST_F(Dialer, StatusTextsFollowTheConnectionState) {
    const RasHandle h = dialFirst();
    struct Case {
        ConnState state;
        const char* text;
    } cases[] = {
        {ConnState::OpenPort, "Portul de comunicare se deschide..."},
        {ConnState::PortOpened, "Portul a fost deschis"},
        {ConnState::DeviceConnected, "Dispozitiv Deschis"},
        {ConnState::AllDevicesConnected, "Dispozitiv Deschis"},  // unchanged
        {ConnState::Authenticate, "Validare user / parola..."},
        {ConnState::AuthNotify, "Autentificare..."},
        {ConnState::AuthRetry, "ReAutentificare..."},
        {ConnState::AuthCallback, "Authentificare Callback"},
        {ConnState::AuthChangePassword, "Change Password"},
        {ConnState::Authenticated, "Autentificat!"},
        {ConnState::StartAuthentication, "Autentificare"},
        {ConnState::LogonNetwork, "Conectare la Retea "},
        {ConnState::Interactive, "Interactive"},
        {ConnState::RetryAuthentication, "Reincearca Autentificare"},
        {ConnState::PasswordExpired, "Parola expirata"},
        {static_cast<ConnState>(12), ""},
    };
    // The rows run in order on one connection, and the order counts: AllDevicesConnected sets no
    // text of its own and keeps the one DeviceConnected left. The value 12, cast to the enum,
    // stands for a state without a text and empties the label.
    for (const auto& c : cases) {
        // With 600 the text follows the state and the poll goes on, unlike the errors 602 or 676
        // in a later test, which end the dial.
        ras.setState(h, c.state, 600);
        timers.advance(100);
        EXPECT_EQ(view.label26, c.text) << static_cast<int>(c.state);
    }
    EXPECT_TRUE(dialer.statusPollActive());
}

TEST_F(Dialer, ConnectDeviceShowsConnectingAndConnectedNamesTheConnection) {
    const RasHandle h = dialFirst();
    // A leftover text, so that the empty label below shows that it was cleared rather than never
    // set.
    view.label26 = "old";
    ras.setState(h, ConnState::ConnectDevice);
    timers.advance(100);
    EXPECT_EQ(view.label26, "");
    EXPECT_EQ(view.display, "Se conecteaza");
    EXPECT_EQ(view.displayTop, 14);
    EXPECT_EQ(view.displayLeft, 134);
    EXPECT_EQ(view.displayFontPt, 12);

    // The fake reports this as the connected entry's name; the poll copies it into the flags when
    // it sees Connected.
    ras.connectedNameValue = "Home";
    ras.setState(h, ConnState::Connected);
    timers.advance(100);
    EXPECT_EQ(view.label26, "Conectat !");
    EXPECT_EQ(flags.currentConnectionName, "Home");
    EXPECT_TRUE(dialer.statusPollActive());  // the session start stops it

    dialer.stopStatusPoll();
    EXPECT_FALSE(dialer.statusPollActive());
}

TEST_F(Dialer, TheWindowHearsOfEachNewStatusTextAndOfNothingElse) {
    const RasHandle h = dialFirst();
    // Counts are taken from here on, so that changes raised by the dial itself do not matter.
    const int atDial = host.viewChanges;
    ras.setState(h, ConnState::OpenPort, 600);
    timers.advance(100);
    EXPECT_EQ(host.viewChanges, atDial + 1);
    timers.advance(500);  // the same state polled five times more
    EXPECT_EQ(host.viewChanges, atDial + 1);
    ras.setState(h, ConnState::AllDevicesConnected, 600);  // a state that keeps the text
    timers.advance(100);
    EXPECT_EQ(host.viewChanges, atDial + 1);
    // Two parts of the view change in this step, the label and the display, yet the window is told
    // once.
    ras.setState(h, ConnState::ConnectDevice, 600);  // text cleared, "Se conecteaza"
    timers.advance(100);
    EXPECT_EQ(host.viewChanges, atDial + 2);
    EXPECT_EQ(view.display, "Se conecteaza");
    ras.setState(h, ConnState::Connected);
    timers.advance(100);
    EXPECT_EQ(host.viewChanges, atDial + 3);
    timers.advance(1000);
    EXPECT_EQ(host.viewChanges, atDial + 3);

    // The line going idle before a session shows the idle caption at once.
    flags.lineConnected = false;
    dialer.onCallState(5, ras::callstate::kIdle);
    EXPECT_EQ(view.display, "NECONECTAT");
    EXPECT_EQ(host.viewChanges, atDial + 4);
}

TEST_F(Dialer, DisconnectedWhileConnectingGoesIdle) {
    const RasHandle h = dialFirst();
    ras.setState(h, ConnState::ConnectDevice);
    timers.advance(100);
    // No line event is sent here: the poll alone has to notice the lost connection, show the idle
    // caption and clear the pending flag.
    ras.setState(h, ConnState::Disconnected);
    timers.advance(100);
    EXPECT_EQ(view.label26, "Conectare anulata!");
    EXPECT_EQ(view.display, "NECONECTAT");
    EXPECT_FALSE(flags.dialPending);
}

TEST_F(Dialer, DialErrorsShowTheirTextHangUpAndStopThePoll) {
    // Error 629 has no text, so the label keeps what it held, but it hangs up and stops the poll
    // like the others.
    struct Case {
        int error;
        const char* text;
    } cases[] = {
        {602, "Portul este deja deschis!"},
        {676, "Linia telefonica este ocupata!"},
        {691, "User sau parola incorecta!"},
        {718, "Timeout !"},
        {629, "unchanged"},
    };
    for (const auto& c : cases) {
        ras.entries.clear();
        ras.hungUp.clear();
        ras.dials.clear();
        view.label26 = "unchanged";
        view.display = "Se conecteaza";
        // Each round gets a handle of its own, and hungUp was emptied before, so its first entry
        // shows that the failed dial itself was hung up.
        const RasHandle h = dialFirst();
        ras.setState(h, ConnState::ConnectDevice, c.error);
        timers.advance(100);
        EXPECT_EQ(view.label26, c.text) << c.error;
        EXPECT_EQ(flags.rasErrorNumber, c.error);
        ASSERT_FALSE(ras.hungUp.empty());
        EXPECT_EQ(ras.hungUp.front(), h);
        EXPECT_FALSE(dialer.statusPollActive());
        // The display returns to idle only when the line reports the call's end.
        EXPECT_EQ(view.display, "Se conecteaza");
    }
}

TEST_F(Dialer, AFailuresTextStaysLongEnoughToBeReadThenGoes) {
    const RasHandle h = dialFirst();
    ras.setState(h, ConnState::ConnectDevice, err::kLineBusy);
    timers.advance(100);
    EXPECT_EQ(view.label26, "Linia telefonica este ocupata!");
    dialer.onCallState(5, callstate::kIdle);
    // Read after the idle event, which tells the window too, so that only the removal of the text
    // is counted below.
    const int changes = host.viewChanges;
    // The ten seconds run from the moment the text appeared. The idle event in between neither
    // shortens nor restarts them: the text is there at 9999 ms and gone at 10000.
    timers.advance(10'000 - 1);  // ten seconds to read it
    EXPECT_EQ(view.label26, "Linia telefonica este ocupata!");
    timers.advance(1);
    EXPECT_EQ(view.label26, "");
    EXPECT_EQ(host.viewChanges, changes + 1);  // the window hears of it
}

TEST_F(Dialer, ACallThatFailsAfterItConnectedEndsTheSessionWaitingToStart) {
    const RasHandle h = dialFirst();
    dialer.onCallState(9, callstate::kDialing);
    dialer.onCallState(9, callstate::kConnected);
    ASSERT_TRUE(flags.lineConnected);
    // A connected line only arms the start of the session; it has not begun when the password is
    // refused.
    EXPECT_EQ(host.sessionStartsArmed, 1);
    ras.setState(h, ConnState::Authenticate, err::kAuthenticationFailure);
    timers.advance(100);
    // Ended at once, not on the line's word alone; the reason stays in view.
    EXPECT_EQ(host.sessionEnds, 1);
    EXPECT_EQ(view.label26, "User sau parola incorecta!");
    EXPECT_FALSE(dialer.statusPollActive());
}

TEST_F(Dialer, LineCallbackFollowsTheCall) {
    dialFirst();
    dialer.onCallState(9, callstate::kDialing);
    EXPECT_EQ(view.display, "Se conecteaza");
    EXPECT_TRUE(flags.dialPending);

    dialer.onCallState(9, callstate::kConnected);
    EXPECT_TRUE(flags.lineConnected);
    // 4242 is the process number the fake host gives for the prober. Once it is stored, a second
    // connected event must not start another one, which the count of 1 below checks.
    EXPECT_EQ(flags.proberPid, 4242);
    EXPECT_EQ(host.sessionStartsArmed, 1);

    // A prober already running is not started again.
    dialer.onCallState(9, callstate::kConnected);
    EXPECT_EQ(host.proberStarts, 1);

    // Disconnected and idle each ask the host to end the session, so one call that ends reports
    // twice and the host has to bear the repeat.
    dialer.onCallState(9, callstate::kDisconnected);
    EXPECT_EQ(host.sessionEnds, 1);
    dialer.onCallState(9, callstate::kIdle);
    EXPECT_EQ(host.sessionEnds, 2);  // the session end itself runs its body once

    // Other messages and states do nothing.
    dialer.LineCallback(9, 3, 0, callstate::kIdle, 0, 0);
    dialer.onCallState(9, 0x8);
    EXPECT_EQ(host.sessionEnds, 2);
}

TEST_F(Dialer, IdleWithoutCallHandleDoesNothing) {
    view.display = "Se conecteaza";
    // A call handle of 0 makes the dialer ignore the event whatever the state: the display stays
    // as it was, and the connected event below does not mark the line as connected.
    dialer.onCallState(0, callstate::kIdle);
    EXPECT_EQ(view.display, "Se conecteaza");
    dialer.onCallState(0, callstate::kConnected);
    EXPECT_FALSE(flags.lineConnected);
}

TEST_F(Dialer, FailedDialRedialsAfterIdleWhenAutodialIsOn) {
    settings.setStartup("autodial", "true");
    const RasHandle h = dialFirst();
    ras.setState(h, ConnState::ConnectDevice, err::kLineBusy);
    timers.advance(100);
    // The redial is armed by the line going idle, not by the error itself; the 2500 ms count from
    // here, so nothing happens at 2499 and the second dial comes one millisecond later.
    dialer.onCallState(5, callstate::kIdle);
    EXPECT_EQ(view.display, "NECONECTAT");
    EXPECT_TRUE(dialer.redialArmed());
    timers.advance(2499);
    EXPECT_EQ(ras.dials.size(), 1u);
    timers.advance(1);
    EXPECT_EQ(ras.dials.size(), 2u);
    EXPECT_TRUE(flags.dialPending);
    EXPECT_TRUE(dialer.statusPollActive());
}

// A call another program dialled as ours failed keeps the line: the failed
// dial hangs up only itself, and the redial does not dial (which would hang
// up every connection) while that call holds the line; it dials once the
// line is free again.
TEST_F(Dialer, TheRedialLeavesTheLineToACallAnotherProgramDialled) {
    settings.setStartup("autodial", "true");
    const RasHandle h = dialFirst();
    constexpr RasHandle kOther = 500;
    // Placed straight into the fake's table of connections, without a dial, so ras.dials goes on
    // counting only the dialer's own calls.
    auto& other = ras.conns[kOther];
    other.info.handle = kOther;
    other.info.entryName = "Other";
    other.status.state = ConnState::Authenticate;
    ras.setState(h, ConnState::ConnectDevice, err::kLineBusy);
    timers.advance(100);
    // Only the failed dial's handle may appear here. A new dial would hang up everything that is
    // up, the other program's call included, which is why the redial has to wait.
    EXPECT_EQ(ras.hungUp, std::vector<RasHandle>{h});
    dialer.onCallState(5, callstate::kIdle);
    ASSERT_TRUE(dialer.redialArmed());
    // Three redial periods pass: each time the line is found taken, nothing is dialled or hung up,
    // and the redial stays armed for the next.
    timers.advance(2500 * 3);
    EXPECT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.hungUp, std::vector<RasHandle>{h});
    EXPECT_TRUE(ras.conns.count(kOther));
    EXPECT_TRUE(dialer.redialArmed());  // still waiting for the line
    ras.conns.erase(kOther);            // that call failed and was hung up by its program
    // One more period after the line is free is enough; no new idle event is needed.
    timers.advance(2500);
    EXPECT_EQ(ras.dials.size(), 2u);
    EXPECT_TRUE(flags.dialPending);
}

TEST_F(Dialer, NoRedialAfterASessionStarted) {
    settings.setStartup("autodial", "true");
    dialFirst();
    // Autodial is meant for dials that fail. Once a session has started, going idle is its normal
    // end and must not dial again.
    flags.sessionStarted = true;
    dialer.ShowIdle();
    EXPECT_FALSE(dialer.redialArmed());
}

TEST_F(Dialer, IdleTooltipNamesTheLastAccountInDirectMode) {
    ras.addEntry("Home");
    accounts.dunshow();
    flags.lastAccount = "0";
    settings.setStartup("direct", "true");
    dialer.ShowIdle();
    EXPECT_EQ(view.conectTooltip, "Conecteaza la Home");
    settings.setStartup("direct", "false");
    dialer.ShowIdle();
    EXPECT_EQ(view.conectTooltip, "Alege contul");
    // The idle caption has its own place and size, 136, 10 and 16 pt, where "Se conecteaza" uses
    // 134, 14 and 12 pt, so going idle must restore all three.
    EXPECT_EQ(view.displayLeft, 136);
    EXPECT_EQ(view.displayTop, 10);
    EXPECT_EQ(view.displayFontPt, 16);
}

TEST_F(Dialer, WatcherGoesIdleOnlyWithinTenSecondsOfTheDial) {
    dialFirst();
    view.display = "Se conecteaza";
    // The bound excludes ten seconds itself: 10000 ms after the dial the event is ignored, while
    // 9999 ms after the next dial it shows the idle caption. The second dial sets the start tick
    // anew, so the time is counted from there.
    clock.advance(10000);
    dialer.onConnectionEnded(flags.dialHandle);
    EXPECT_EQ(view.display, "Se conecteaza");

    dialer.DialLastAccount();
    clock.advance(9999);
    dialer.onConnectionEnded(flags.dialHandle);
    EXPECT_EQ(view.display, "NECONECTAT");

    // With the line connected the same event ends the session through the host instead of showing
    // the idle caption.
    flags.lineConnected = true;
    dialer.onConnectionEnded(1);
    EXPECT_EQ(host.sessionEnds, 1);
}

TEST_F(Dialer, HotKeys) {
    ras.addEntry("Home");
    flags.lastAccount = "0";
    // A pending dial makes F11 do nothing, which keeps a second press from hanging up the call
    // being set up.
    flags.dialPending = true;
    dialer.hotKeys("F11");
    EXPECT_TRUE(ras.dials.empty());
    flags.dialPending = false;
    dialer.hotKeys("F11");
    EXPECT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(host.costResets, 1);
    dialer.hotKeys("F12");
    EXPECT_TRUE(ras.conns.empty());
    // A text that merely contains "F11" must not start a dial, so the count stays at 1.
    dialer.hotKeys("F11F12");
    EXPECT_EQ(ras.dials.size(), 1u);
}

TEST_F(Dialer, DialButtonWithoutSelectionStoresMinusOneAndDialsNothing) {
    ras.addEntry("Home");
    accounts.dunshow();
    // Nothing was selected after the panel opened, so "-1" is stored in the settings and in the
    // flag. The panel still closes and the amount is reset, although no dial follows.
    dialer.dialButton();
    EXPECT_EQ(settings.startup("last"), "-1");
    EXPECT_EQ(flags.lastAccount, "-1");
    EXPECT_TRUE(ras.dials.empty());
    EXPECT_FALSE(view.panelVisible);
    EXPECT_EQ(host.amountResets, 1);
}

TEST_F(Dialer, DialButtonDialsTheSelectedAccount) {
    ras.addEntry("A");
    ras.addEntry("B");
    accounts.dunshow();
    accounts.select(1);
    dialer.dialButton();
    // The account chosen at place 1 is stored as "B", so that later changes to the list cannot
    // redirect it.
    EXPECT_EQ(settings.startup("last"), "B");
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "B");
    EXPECT_TRUE(flags.ownDial);
    EXPECT_TRUE(flags.dialPending);
}

TEST_F(Dialer, ConnectButtonOpensThePanelOrDialsDirectly) {
    ras.addEntry("Home");
    // Without "direct" the press only opens the panel, yet it marks a dial as pending. That flag
    // makes the next press hide the panel and clear it, not open it again.
    dialer.conectLeftDown();
    EXPECT_TRUE(view.panelVisible);
    EXPECT_TRUE(flags.dialPending);
    dialer.conectLeftDown();  // a second press hides it
    EXPECT_FALSE(view.panelVisible);
    EXPECT_FALSE(flags.dialPending);
    EXPECT_TRUE(ras.dials.empty());

    // In direct mode the panel is skipped and the press dials the last account, here place 0,
    // "Home".
    settings.setStartup("direct", "true");
    flags.lastAccount = "0";
    dialer.conectLeftDown();
    EXPECT_EQ(ras.dials.size(), 1u);
    EXPECT_TRUE(flags.ownDial);
    // Pressing again while the dial is pending hangs it up.
    dialer.conectLeftDown();
    EXPECT_TRUE(ras.conns.empty());
    EXPECT_FALSE(flags.dialPending);
}

TEST_F(Dialer, RightButtonTurnsAutodialOnOrOff) {
    ras.addEntry("Home");
    settings.setStartup("direct", "true");
    flags.lastAccount = "0";
    // The first press turns autodial on and dials at once. The second turns it off and also drops
    // the call under way, so no connection and no pending flag remain.
    dialer.conectRightDown();
    EXPECT_EQ(settings.startup("autodial"), "true");
    EXPECT_EQ(ras.dials.size(), 1u);
    dialer.conectRightDown();
    EXPECT_EQ(settings.startup("autodial"), "false");
    EXPECT_FALSE(flags.dialPending);
    EXPECT_TRUE(ras.conns.empty());
}

TEST_F(Dialer, DialAtStartOnlyWithCc) {
    ras.addEntry("Home");
    flags.lastAccount = "0";
    dialer.dialAtStart();
    // Having an account to dial is not enough: without "cc" in the settings nothing happens at
    // start. With "1" the dial goes out and the check box shows the setting.
    EXPECT_TRUE(ras.dials.empty());
    settings.setStartup("cc", "1");
    dialer.dialAtStart();
    EXPECT_EQ(ras.dials.size(), 1u);
    EXPECT_TRUE(view.check13);
}

TEST_F(Dialer, DirectCheckBoxStoresAndSetsTheTooltip) {
    ras.addEntry("Home");
    accounts.dunshow();
    flags.lastAccount = "0";
    // The choice is stored and the tooltip follows at once, without waiting for the next idle.
    // Switched off, it reads "Alege Contul", while ShowIdle writes "Alege contul"; the comparisons
    // are exact, so the two spellings are not interchangeable.
    dialer.setDirect(true);
    EXPECT_EQ(settings.startup("direct"), "true");
    EXPECT_EQ(view.conectTooltip, "Conecteaza la Home");
    dialer.setDirect(false);
    EXPECT_EQ(settings.startup("direct"), "false");
    EXPECT_EQ(view.conectTooltip, "Alege Contul");
}

}  // namespace
}  // namespace zelvori
