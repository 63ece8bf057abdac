#include "monitor/SessionScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeLineMonitorTest.h"
#include "FakePowerControl.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;
using Mode = SessionScheduler::Mode;

// The scheduler on the session monitor of the fake line: the home's tariff
// charges 0.01 euro a minute, 0.05831 lei at the home's rate of 4.9.
class SessionSchedulerTest : public test::FakeLineMonitorTest {
protected:
    void SetUp() override {
        FakeLineMonitorTest::SetUp();
        monitor.addWatcher(scheduler);
        powerOff.hooks().failed = [this](const std::string& text) { failures.push_back(text); };
        monitor.openLine();
    }

    void connectionUp() {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
    }
    void lineReports(std::uint32_t state) { ras.listener->onCallState(kCall, state); }
    // The call comes up; its session is timed 3 s later and confirmed soon after.
    void startSession() {
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000);
        ASSERT_TRUE(monitor.lineConnected());
    }
    // The line reports the call gone (after the program's hang-up or the user's).
    void lineDrops() {
        ras.conns.clear();
        lineReports(ras::callstate::kDisconnected);
    }
    bool hungUp() const { return !ras.hungUp.empty(); }
    std::string lastLine() const {
        return files.appends.empty() ? std::string() : files.appends.back().bytes;
    }

    test::FakePowerControl power;
    PowerOffCountdown powerOff{timers, power};
    SessionScheduler scheduler{clock, timers, settings, monitor, powerOff};
    std::vector<std::string> failures;
};

TEST_F(SessionSchedulerTest, TheDurationModeEndsTheSessionAtItsLengthAndTheLineSaysSo) {
    settings.set(S, "timpstop", "00:02:30");
    scheduler.arm(Mode::Duration);  // armed before the dial: counted from the session's start
    EXPECT_EQ(settings.get(S, "temporizare"), "true");
    EXPECT_EQ(settings.get(S, "tiptemporizare"), "cronometru");
    timers.advance(20'000);
    startSession();
    timers.advance(150'000 - 1);
    EXPECT_FALSE(hungUp());
    timers.advance(1);
    ASSERT_TRUE(hungUp());
    EXPECT_EQ(ras.hungUp.back(), kConn);
    lineDrops();
    EXPECT_NE(lastLine().find("|00:02:30 >> 0.03 eur"), std::string::npos) << lastLine();
    EXPECT_NE(lastLine().find("(deconectarea automata)"), std::string::npos) << lastLine();
    EXPECT_FALSE(scheduler.armed());                    // the session end disarms in memory
    EXPECT_EQ(settings.get(S, "temporizare"), "true");  // the key keeps it
}

// A length that ends on a pulse boundary, or within the lead before one,
// would pay that pulse for the moments the line takes to hang up: the session
// is ended 12 s before it, as the amount mode ends it, and its line says so.
TEST_F(SessionSchedulerTest, ADurationEndingOnAPulseHangsUpBeforeThatPulse) {
    struct Case {
        const char* length;
        std::int64_t hangUpMs;
        const char* line;
    } cases[] = {
        {"00:02:00", 108'000, "|00:01:48 >> 0.02 eur"},
        {"00:01:55", 108'000, "|00:01:48 >> 0.02 eur"},
        {"00:01:47", 107'000, "|00:01:47 >> 0.02 eur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ras.hungUp.clear();
        settings.set(S, "timpstop", c.length);
        startSession();
        scheduler.arm(Mode::Duration);
        timers.advance(c.hangUpMs - 1);
        EXPECT_FALSE(hungUp());
        timers.advance(1);
        ASSERT_TRUE(hungUp());
        lineDrops();
        EXPECT_NE(lastLine().find(c.line), std::string::npos) << lastLine();
        timers.advance(10'000);
    }
}

TEST_F(SessionSchedulerTest, TheHourModeEndsTheSessionWhenTheWallClockShowsTheStopHour) {
    settings.set(S, "laora", "10:05");
    startSession();  // 10:00:03
    scheduler.arm(Mode::Hour);
    timers.advance(297'000 - 1);  // 10:04:59.999
    EXPECT_FALSE(hungUp());
    timers.advance(1);
    EXPECT_TRUE(hungUp());
}

// The stop hour is read on the wall clock and waited for in real time; on
// the clock-change nights of Romania the two part by an hour.
TEST_F(SessionSchedulerTest, TheStopHourIsTheWallClocksAcrossAClockChange) {
    // 03:58 of the first pass in October: 04:00 comes an hour and two real
    // minutes later, not at the second pass's 03:00.
    clock.setLocal(LocalDateTime::fromDate(2026, 10, 25, 3, 58, 0));
    settings.set(S, "laora", "04:00");
    startSession();
    scheduler.arm(Mode::Hour);
    timers.advance(5 * 60'000);
    EXPECT_FALSE(hungUp()) << clock.localNow().dateTimeText();
    lineDrops();

    // 02:58 in March, stop at 03:30, a reading the clock skips: the session
    // ends where the clock jumps past it, two minutes later.
    ras.hungUp.clear();
    clock.setLocal(LocalDateTime::fromDate(2026, 3, 29, 2, 58, 0));
    settings.set(S, "laora", "03:30");
    startSession();
    scheduler.arm(Mode::Hour);
    timers.advance(2 * 60'000 - 3000);
    EXPECT_TRUE(hungUp()) << clock.localNow().dateTimeText();
}

TEST_F(SessionSchedulerTest, AnHourPassedWithNoSessionIsTomorrowsHour) {
    settings.set(S, "laora", "10:01");
    scheduler.arm(Mode::Hour);
    timers.advance(120'000);  // 10:02, no session
    startSession();
    timers.advance(600'000);
    EXPECT_FALSE(hungUp());
    EXPECT_TRUE(scheduler.armed());
}

// The amount mode hangs up within the pulse already paid: the limit is
// reached by the second pulse (0.117 lei), paid at 60 s, and the hang-up
// comes 12 s before the third.
TEST_F(SessionSchedulerTest, TheAmountModeHangsUpBeforeThePulseThatWouldCrossIt) {
    settings.set(S, "stopsum", "0.1");
    startSession();
    scheduler.arm(Mode::Amount);
    timers.advance(108'000 - 1);
    EXPECT_FALSE(hungUp());
    timers.advance(1);
    ASSERT_TRUE(hungUp());
    lineDrops();
    EXPECT_NE(lastLine().find("|00:01:48 >> 0.02 eur"), std::string::npos) << lastLine();
    EXPECT_NE(lastLine().find("(deconectarea automata)"), std::string::npos);
}

// The amount, once reached, has the hang-up waiting for the end of the pulse
// paid: taking the limit back in any way cancels that wait, and the session
// goes on, is ended by the user and is followed by no power-off.
TEST_F(SessionSchedulerTest, TakingBackAReachedAmountCancelsItsHangUp) {
    struct Case {
        const char* name;
        void (*takeBack)(SessionScheduler&);
    } cases[] = {
        {"its button again", [](SessionScheduler& s) { s.toggle(Mode::Amount); }},
        {"its box edited", [](SessionScheduler& s) { s.boxEdited(Mode::Amount); }},
        {"the hour mode armed", [](SessionScheduler& s) { s.arm(Mode::Hour); }},
        {"the duration mode armed", [](SessionScheduler& s) { s.arm(Mode::Duration); }},
    };
    settings.set(S, "stopsum", "0.1");
    settings.set(S, "laora", "23:00");
    settings.set(S, "timpstop", "05:00:00");
    scheduler.setAutoClose(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ras.hungUp.clear();
        startSession();
        scheduler.arm(Mode::Amount);
        timers.advance(61'000);  // the second pulse reached the limit: hang-up due at 108 s
        ASSERT_TRUE(monitor.sessionRunning());
        c.takeBack(scheduler);
        timers.advance(120'000);
        EXPECT_FALSE(hungUp());
        lineDrops();
        EXPECT_EQ(lastLine().find("(deconectarea automata)"), std::string::npos) << lastLine();
        EXPECT_FALSE(powerOff.running());
        EXPECT_EQ(power.requests, 0);
        scheduler.disarm();
        timers.advance(10'000);
    }
}

TEST_F(SessionSchedulerTest, AnEmptyAmountBoxTakesOnePulseInLei) {
    settings.set(S, "stopsum", "");
    startSession();
    scheduler.arm(Mode::Amount);
    EXPECT_EQ(settings.get(S, "stopsum"), "0.05831");
}

TEST_F(SessionSchedulerTest, EditingTheBoxOfTheArmedModeOrClickingItsButtonDisarms) {
    scheduler.arm(Mode::Duration);
    scheduler.boxEdited(Mode::Hour);  // another mode's box
    EXPECT_EQ(scheduler.armedMode(), Mode::Duration);
    scheduler.boxEdited(Mode::Duration);
    EXPECT_FALSE(scheduler.armed());
    EXPECT_EQ(settings.get(S, "temporizare"), "false");
    scheduler.toggle(Mode::Amount);
    scheduler.toggle(Mode::Hour);  // one mode at a time
    EXPECT_EQ(scheduler.armedMode(), Mode::Hour);
    scheduler.toggle(Mode::Hour);
    EXPECT_FALSE(scheduler.armed());
}

// The limit counts only while "ping" is not "true": each answer starts it again.
TEST_F(SessionSchedulerTest, TheUnreachabilityLimitCountsOnlyWhileTheProbeGetsNoAnswer) {
    settings.set(S, "inactivitytime", "2");
    scheduler.setIdleLimit(true);
    startSession();
    settings.set(S, "ping", "true");  // the session's prober has an answer
    timers.advance(5000);             // confirmed, and looked at
    ASSERT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(scheduler.reachable(), true);
    timers.advance(300'000);
    settings.set(S, "ping", "false");
    timers.advance(100'000);
    EXPECT_EQ(scheduler.reachable(), false);
    settings.set(S, "ping", "true");  // an answer: the count starts again
    timers.advance(1000);
    settings.set(S, "ping", "false");
    // Looked at at least once a second: two minutes without an answer end it.
    timers.advance(120'000 - 1);
    EXPECT_FALSE(hungUp());
    timers.advance(1000 + 2);  // first seen silent within a second; ended just past the limit
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(scheduler.idleLimitOn());  // spent until ticked again
}

// "ping" is the answer of this session's prober. One left by an earlier
// session neither keeps open a session whose address never answers (its
// prober, still waiting for a first answer, writes none), nor ends a session
// taken over at start-up whose address answers: a prober runs for it too.
TEST_F(SessionSchedulerTest, APingLeftByAnEarlierSessionDecidesNothing) {
    settings.set(S, "inactivitytime", "1");
    const struct {
        const char* what;
        const char* leftBehind;
        bool takenOver;
        bool addressAnswers;
        bool ended;
    } cases[] = {
        {"dialled, never answering", "true", false, false, true},
        {"taken over, answering", "false", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.set(S, "ping", c.leftBehind);
        scheduler.setIdleLimit(true);
        launcher.started.clear();
        if (c.takenOver) {
            connectionUp();
            monitor.startUpConnection();
        } else {
            startSession();
        }
        ASSERT_TRUE(monitor.lineConnected());
        timers.advance(2000);
        // The prober started for this session tells what it finds.
        const bool proberRuns =
            std::any_of(launcher.started.begin(), launcher.started.end(),
                        [](const auto& argv) { return argv[0].ends_with("/Kestrany"); });
        if (proberRuns && c.addressAnswers) settings.set(S, "ping", "true");
        timers.advance(98'000);  // 100 s on a one-minute limit
        EXPECT_EQ(hungUp(), c.ended);
        lineDrops();
        monitor.mainTick();  // the prober is ended with the line
        ras.hungUp.clear();
    }
}

TEST_F(SessionSchedulerTest, WithTheLimitOffAnUnansweredProbeEndsNothing) {
    settings.set(S, "inactivitytime", "1");
    settings.set(S, "ping", "false");
    startSession();
    timers.advance(600'000);
    EXPECT_FALSE(hungUp());
    EXPECT_EQ(scheduler.reachable(), false);
    lineDrops();
    EXPECT_FALSE(scheduler.reachable().has_value());
}

// The computer is switched off only after the program ended the session and
// with "autoclose" ticked, a minute later, unless the user cancels.
TEST_F(SessionSchedulerTest, PowerOffFollowsOnlyAnAutomaticEndAndWaitsAMinute) {
    struct Case {
        const char* name;
        bool automatic;
        bool autoClose;
        bool cancel;
        int requests;
    } cases[] = {
        {"automatic, autoclose", true, true, false, 1},
        {"automatic, autoclose, cancelled", true, true, true, 0},
        {"automatic, no autoclose", true, false, false, 0},
        {"ended by the user, autoclose", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        power.requests = 0;
        ras.hungUp.clear();
        settings.set(S, "timpstop", "00:00:40");
        scheduler.setAutoClose(c.autoClose);
        startSession();
        scheduler.arm(Mode::Duration);
        if (c.automatic) {
            timers.advance(40'000);
            ASSERT_TRUE(hungUp());
        } else {
            timers.advance(30'000);
        }
        lineDrops();
        EXPECT_EQ(powerOff.running(), c.automatic && c.autoClose);
        timers.advance(30'000);
        if (c.cancel) powerOff.cancel();
        timers.advance(30'000 - 1);
        EXPECT_EQ(power.requests, 0);
        timers.advance(1);
        EXPECT_EQ(power.requests, c.requests);
        EXPECT_FALSE(powerOff.running());
        timers.advance(120'000);
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(SessionSchedulerTest, ARefusedPowerOffIsToldToTheUser) {
    power.answer = {false, "Operation inhibited"};
    powerOff.begin();
    timers.advance(60'000);
    EXPECT_EQ(power.requests, 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Calculatorul nu a putut fi oprit.\nOperation inhibited");
}

TEST_F(SessionSchedulerTest, WithRememberOffEverySessionStartsDisarmed) {
    settings.set(S, "remember", "false");
    settings.set(S, "timpstop", "01:00:00");
    startSession();
    scheduler.arm(Mode::Duration);
    lineDrops();
    timers.advance(10'000);
    startSession();
    EXPECT_FALSE(scheduler.armed());
    timers.advance(4'000'000);
    EXPECT_TRUE(ras.hungUp.empty());
}

// With "remember" the saved mode is armed again at start-up and at every
// session start, the duration counted from the new session's start.
TEST_F(SessionSchedulerTest, WithRememberTheSavedModeIsArmedAtStartUpAndAtEverySessionStart) {
    for (auto [k, v] : {std::pair{"remember", "true"},
                        {"temporizare", "true"},
                        {"tiptemporizare", "cronometru"},
                        {"timpstop", "00:01:30"},
                        {"autoclose", "true"},
                        {"inact", "true"},
                        {"autoconect", "true"},
                        {"za_tstart", "06:30"}}) {
        settings.set(S, k, v);
    }
    int reloads = 0;
    scheduler.hooks().reloaded = [&reloads] { ++reloads; };
    scheduler.startUp();
    EXPECT_EQ(scheduler.armedMode(), Mode::Duration);
    EXPECT_TRUE(scheduler.autoClose());
    EXPECT_TRUE(scheduler.idleLimitOn());
    EXPECT_TRUE(scheduler.connectArmed());
    EXPECT_EQ(scheduler.connectTime(), "06:30");
    EXPECT_EQ(reloads, 1);

    startSession();
    settings.set(S, "ping", "true");  // the Internet answers throughout
    timers.advance(90'000);
    ASSERT_EQ(ras.hungUp.size(), 1u);
    lineDrops();
    EXPECT_EQ(power.requests, 0);
    powerOff.cancel();
    EXPECT_FALSE(scheduler.armed());

    timers.advance(5000);
    startSession();  // armed again, counted from this start
    settings.set(S, "ping", "true");
    EXPECT_EQ(scheduler.armedMode(), Mode::Duration);
    EXPECT_TRUE(scheduler.connectArmed());
    EXPECT_EQ(settings.get(S, "autoconect"), "true");
    timers.advance(90'000 - 1);
    EXPECT_EQ(ras.hungUp.size(), 1u);
    timers.advance(1);
    EXPECT_EQ(ras.hungUp.size(), 2u);
}

TEST_F(SessionSchedulerTest, AScheduledConnectDialsTheLastAccountOnceInItsMinute) {
    scheduler.toggleConnect("10:02");
    EXPECT_EQ(settings.get(S, "autoconect"), "true");
    timers.advance(120'000 - 1);  // 10:01:59.999
    EXPECT_TRUE(ras.dials.empty());
    timers.advance(1);
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "Demo");
    EXPECT_TRUE(scheduler.connectDone());
    // The dial fails: not dialled again within the minute.
    ras.conns.clear();
    timers.advance(59'000);
    EXPECT_EQ(ras.dials.size(), 1u);
    timers.advance(1000);  // Stopajk: the lock ends
    EXPECT_FALSE(scheduler.connectDone());
    // Still armed: the same minute of the next day dials again.
    timers.advance(86'400'000 - 60'000 - 1);
    EXPECT_EQ(ras.dials.size(), 1u);
    timers.advance(1);
    EXPECT_EQ(ras.dials.size(), 2u);
    EXPECT_TRUE(scheduler.connectArmed());
}

TEST_F(SessionSchedulerTest, AScheduledConnectWithASessionRunningDoesNothing) {
    scheduler.setConnectTime("10:02");
    scheduler.toggleConnect("10:02");
    startSession();
    timers.advance(2000);
    const auto dialsBefore = ras.dials.size();
    timers.advance(180'000);
    EXPECT_EQ(ras.dials.size(), dialsBefore);
    EXPECT_TRUE(ras.hungUp.empty());
    scheduler.toggleConnect("");
    EXPECT_FALSE(scheduler.connectArmed());
    EXPECT_EQ(settings.get(S, "autoconect"), "false");
}

}  // namespace
}  // namespace zelvori
