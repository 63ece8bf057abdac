#include "monitor/SessionMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <vector>

#include "../billing/InvoiceFixture.h"
#include "FakeLineMonitorTest.h"
#include "platform/ras/LineReadingCache.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
const LocalDateTime kMonday = LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0);
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

class SessionMonitorTest : public test::FakeLineMonitorTest {
protected:
    void SetUp() override {
        FakeLineMonitorTest::SetUp();
        monitor.hooks().launchOnConnect = [this] { ++launches; };
        monitor.hooks().pulsePaid = [this](std::int64_t lateMs) {
            pulseLateness.push_back(lateMs);
        };
    }

    void connectionUp(std::uint64_t durationMs = 0) {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
        c.stats.connectDurationMs = durationMs;
        c.stats.bytesReceived = 3000;
        c.stats.bytesSent = 1000;
        c.ip = "10.64.0.2";
    }
    void lineReports(std::uint32_t state) { ras.listener->onCallState(kCall, state); }

    // A session priced by one-second pulses, begun a quarter second into the
    // wall clock's second: the connection is read on a whole second, 750 ms
    // after it began. Leaves the clock on one of its pulses.
    void startOneSecondPulsedSession() {
        std::string week;
        for (int i = 0; i < 7; ++i) week += "|00-23-001  100\r\n";
        std::ofstream(install.path() / "Tarife" / "$Romtelecom_normal.txt", std::ios::binary)
            << week;
        monitor.openLine();
        clock.advance(250);
        connectionUp(750);
        lineReports(ras::callstate::kConnected);
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
        timers.advance((1250 - clock.utcNowMs() % 1000) % 1000);
    }

    // The session lines appended to the invoice files.
    int linesWritten() const {
        int n = 0;
        for (const auto& a : files.appends)
            if (a.bytes.find("Demo") != std::string::npos) ++n;
        return n;
    }

    int launches = 0;
    std::vector<std::int64_t> pulseLateness;  // of each pulse paid at its boundary
};

TEST_F(SessionMonitorTest, ADialedSessionIsTimedPricedAndWrittenOnce) {
    const std::string_view C = SettingsStore::kCurentConexion;
    monitor.openLine();
    ASSERT_TRUE(ras.lineMonitorOpen);
    connectionUp();
    lineReports(ras::callstate::kConnected);
    EXPECT_TRUE(monitor.lineConnected());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0],
              (std::vector<std::string>{(install.path() / "Kestrany").string()}));

    timers.advance(2999);
    EXPECT_EQ(pulsesPaid(), 0);
    timers.advance(1);  // the session starts, the first pulse is paid at once
    EXPECT_EQ(pulsesPaid(), 1);
    EXPECT_EQ(settings.get(S, "oprit"), "false");
    EXPECT_EQ(settings.get(S, "ready"), "false");
    EXPECT_FALSE(monitor.sessionRunning());

    timers.advance(
        2800 + 1000 +
        test::FakeTimerService::kCoarseWaitMs);  // taimer, then the connection check confirms
    EXPECT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(monitor.traffic()->address, "IP: 10.64.0.2");
    EXPECT_EQ(monitor.session().accountName, "Demo");

    timers.advance(150'000 - 3800);  // 150 s into the session: pulses at 0, 60, 120 s
    EXPECT_EQ(pulsesPaid(), 3);
    EXPECT_DOUBLE_EQ(monitor.session().sum, 0.03);
    // The boundary timer paid the pulses at 60 and 120 s on their boundaries.
    EXPECT_EQ(pulseLateness, (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(settings.get(SettingsStore::kCurentConexion, "cont"), "Demo");
    EXPECT_EQ(settings.number(S, "totalrcv"), 3000);

    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    lineReports(ras::callstate::kIdle);  // the second report of the end
    monitor.endSession();
    EXPECT_EQ(linesWritten(), 1);
    EXPECT_DOUBLE_EQ(log.todaySum(), 0.03);
    EXPECT_EQ(settings.get(S, "oprit"), "true");
    EXPECT_EQ(settings.get(S, "ready"), "true");
    EXPECT_FALSE(monitor.lineConnected());
    EXPECT_EQ(view().display, "NECONECTAT");
    EXPECT_EQ(monitor.traffic()->address, "IP:127.0.0.1");
    EXPECT_EQ(monitor.session().timeText, "00:00:00");

    // The session's timers are gone with it: the stopwatch does not tick
    // away the idle strip's milliseconds, and the record stands as written.
    const std::string lastRecord = settings.get(C, "StopTime");
    const auto firedBefore = timers.firedCount();
    timers.advance(10'000);
    EXPECT_LT(timers.firedCount() - firedBefore, 50u);
    EXPECT_EQ(settings.get(C, "StopTime"), lastRecord);

    monitor.mainTick();  // the line is down: the prober is ended, once
    monitor.mainTick();
    EXPECT_EQ(launcher.terminated, (std::vector<int>{4000}));
}

// The store's old form, the account's place in the list, is read once at
// start-up: from then on "last" holds the account's name.
TEST_F(SessionMonitorTest, TheLastAccountsOldPlaceIsStoredByNameAtStartUp) {
    ras.addEntry("Birou");
    settings.set(S, "last", "1");
    monitor.openLine();
    EXPECT_EQ(settings.get(S, "last"), "Birou");
    ras.deleteEntry("Demo");
    monitor.openLine();
    EXPECT_EQ(settings.get(S, "last"), "Birou");
}

// A dial of the last account failed; a call another program dialled comes
// up before the next try: its session is its own account's, not the one
// being redialled.
TEST_F(SessionMonitorTest, ACallAnotherProgramDialledIsNotBilledToTheAccountRedialled) {
    ras.addEntry("Other");
    settings.set(S, "autodial", "true");
    monitor.openLine();
    monitor.hotKeyPressed("F11");
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "Demo");
    ras.setState(lastDialHandle(), ras::ConnState::ConnectDevice, ras::err::kLineBusy);
    timers.advance(100);
    lineReports(ras::callstate::kIdle);

    connectionUp();
    ras.conns[kConn].info.entryName = "Other";
    ras.connectedNameValue = "Other";
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 5000);
    ASSERT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(ras.dials.size(), 1u);  // no redial took the line
    EXPECT_EQ(monitor.session().accountName, "Other");
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    ASSERT_FALSE(files.appends.empty());
    EXPECT_NE(files.appends.back().bytes.find("folosind Other"), std::string::npos)
        << files.appends.back().bytes;
}

TEST_F(SessionMonitorTest, ACallThatConnectsBeforeTheMainTickGetsAProberOfItsOwn) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);
    ASSERT_EQ(launcher.started.size(), 1u);
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    EXPECT_EQ(settings.get(S, "ready"), "true");

    // Redialled at once: no main tick has let go of the first call's prober.
    connectionUp();
    lineReports(ras::callstate::kConnected);
    EXPECT_EQ(launcher.terminated, (std::vector<int>{4000}));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1][0], (install.path() / "Kestrany").string());
    // The new prober starts with a fresh hand-shake, or it would end at its first check.
    EXPECT_EQ(settings.get(S, "ready"), "false");

    // It is this call's: the main tick leaves it alone while the line is up,
    // and ends it, and only it, once the line is down.
    monitor.mainTick();
    EXPECT_EQ(launcher.terminated, (std::vector<int>{4000}));
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    monitor.mainTick();
    EXPECT_EQ(launcher.terminated, (std::vector<int>{4000, 4001}));
}

TEST_F(SessionMonitorTest, KestranyStartsWithAFreshHandShakeAndIsToldWhoStartedIt) {
    launcher.identity = "4242:987654";
    settings.set(S, "ready", "true");  // as the last session's end left it
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    // Reset before the prober starts, or its first check would end it.
    EXPECT_EQ(settings.get(S, "ready"), "false");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (std::vector<std::string>{(install.path() / "Kestrany").string(),
                                                             "--starter", "4242:987654"}));
}

TEST_F(SessionMonitorTest, TheTimersSleepBetweenPulsesWhileASessionRuns) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(10'000);
    const auto before = timers.firedCount();
    timers.advance(60'000);
    // A second's stopwatch, the connection check, the traffic record and a
    // pulse: a few wake-ups a second, never one a millisecond.
    EXPECT_LT(timers.firedCount() - before, 60u * 5);
    EXPECT_EQ(pulsesPaid(), 2);
}

TEST_F(SessionMonitorTest, AConnectionUpAtStartUpIsTakenOverBackDated) {
    connectionUp(150'000);
    monitor.openLine();
    monitor.startUpConnection();
    EXPECT_TRUE(monitor.lineConnected());
    EXPECT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(launches, 1);
    // The prober tells whether the Internet answers, and leaves the launch to the takeover.
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0],
              (std::vector<std::string>{(install.path() / "Kestrany").string(), "--probe-only"}));
    EXPECT_EQ(pulsesPaid(), 3);
    // Dated from the connection's statistics, three seconds after the dial.
    EXPECT_EQ(monitor.session().timeText, "00:02:27");
    EXPECT_EQ(monitor.session().connectionSpeed, 49333);

    ras.conns.clear();
    timers.advance(1000);  // the line check finds the connection gone
    EXPECT_FALSE(monitor.lineConnected());
    EXPECT_EQ(linesWritten(), 1);
    EXPECT_DOUBLE_EQ(log.todaySum(), 0.03);
}

TEST_F(SessionMonitorTest, AConnectionThatComesUpLaterIsTakenOverByThePoll) {
    monitor.openLine();
    monitor.startUpConnection();
    connectionUp();
    timers.advance(1999);
    EXPECT_FALSE(monitor.sessionRunning());
    timers.advance(1);  // the poll finds it
    EXPECT_TRUE(monitor.sessionRunning());
    EXPECT_TRUE(monitor.lineConnected());
    EXPECT_EQ(pulsesPaid(), 1);
}

TEST_F(SessionMonitorTest, ASessionLeftOpenIsWrittenOutAtStartUp) {
    const std::string_view C = SettingsStore::kCurentConexion;
    settings.set(S, "oprit", "false");
    settings.set(C, "starttime", "02.03.2026 09:00:00");
    settings.set(C, "StopTime", "02.03.2026 09:10:00");
    settings.set(C, "timespend", "00:10:00");
    settings.set(C, "suma", "0.1");
    settings.set(C, "ispeed", "49333");
    settings.set(C, "cont", "Demo");
    monitor.openLine();
    monitor.startUpConnection();
    EXPECT_EQ(linesWritten(), 1);
    EXPECT_EQ(settings.get(S, "oprit"), "true");
    EXPECT_NE(files.appends.back().bytes.find("S-a blocat"), std::string::npos);
}

// Zelvori stopped at 10:00:00 during a session and started again: the record
// tells which call the session was timing.
TEST_F(SessionMonitorTest, ASessionLeftOpenGoesOnOnlyWhenItsCallIsStillUp) {
    const std::string_view C = SettingsStore::kCurentConexion;
    const struct {
        const char* what;
        std::uint64_t callUpMs;  // the call up at the restart, up this long
        const char* startutc;    // the start's epoch seconds beside its text
        bool oneSession;
    } cases[] = {
        // Up since 09:59:58, after the record's last write at 09:59:57.
        {"a new call", 2'000, "", false},
        // Up since 09:58:42, while the session dated 09:58:44 by the modem
        // log (its dial three seconds before) was recorded.
        {"the same call", 78'000, "", true},
        // The seconds of a session the day before, left beside a text that
        // a program which keeps none wrote since: the text tells.
        {"the same call, the seconds of another", 78'000, "1772351924", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.set(S, "oprit", "false");
        settings.set(C, "startutc", c.startutc);
        settings.set(C, "starttime", "02.03.2026 09:58:44");
        settings.set(C, "StopTime", "02.03.2026 09:59:57");
        settings.set(C, "timespend", "00:01:13");
        settings.set(C, "suma", "0.02");
        settings.set(C, "ispeed", "49333");
        settings.set(C, "cont", "Demo");
        files.appends.clear();
        connectionUp(c.callUpMs);
        monitor.openLine();
        monitor.startUpConnection();
        ASSERT_TRUE(monitor.sessionRunning());
        EXPECT_EQ(linesWritten(), c.oneSession ? 0 : 1);
        timers.advance(10'000);
        ras.conns.clear();
        timers.advance(1000);  // the line check finds the call gone
        ASSERT_FALSE(monitor.lineConnected());
        if (c.oneSession) {
            // One line, from the call's recorded start; its pulses counted once.
            ASSERT_EQ(linesWritten(), 1);
            EXPECT_EQ(files.appends[0].bytes.substr(0, 53),
                      "02.03.2026 09:58:44-->02.03.2026 10:00:11   |00:01:27");
            EXPECT_EQ(files.appends[0].bytes.find("S-a blocat"), std::string::npos);
            EXPECT_NE(files.appends[0].bytes.find(" >> 0.02 eur"), std::string::npos)
                << files.appends[0].bytes;
        } else {
            ASSERT_EQ(linesWritten(), 2);
            EXPECT_NE(files.appends[0].bytes.find("S-a blocat"), std::string::npos);
            EXPECT_EQ(files.appends[1].bytes.find("S-a blocat"), std::string::npos);
        }
        EXPECT_EQ(settings.get(S, "oprit"), "true");
        clock.setLocal(kMonday);  // the next case restarts at 10:00:00
    }
}

TEST_F(SessionMonitorTest, TheLineShowsAStartStopAndDurationThatAgree) {
    monitor.openLine();
    connectionUp();
    timers.advance(600);
    lineReports(ras::callstate::kConnected);  // at 10:00:00.600
    timers.advance(3000);                     // the session starts at 10:00:03.600
    ASSERT_EQ(pulsesPaid(), 1);
    timers.advance(9'700);  // 10:00:13.300
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    ASSERT_EQ(linesWritten(), 1);
    EXPECT_EQ(files.appends[0].bytes.substr(0, 53),
              "02.03.2026 10:00:03-->02.03.2026 10:00:13   |00:00:10");
}

// Sessions across the clock changes of the last Sundays of March and October:
// the line keeps the wall clock's start and stop, and the session lasts and
// costs its real length, one 0.01 pulse begun each real minute.
TEST_F(SessionMonitorTest, ASessionAcrossAClockChangeIsBilledOnRealTime) {
    const struct {
        LocalDateTime dial;
        const char* line;
    } cases[] = {
        // Ten real minutes from the first pass of the repeated hour into the second.
        {LocalDateTime::fromDate(2026, 10, 25, 3, 55, 0),
         "25.10.2026 03:55:03-->25.10.2026 03:05:33   |00:10:30"},
        // Ten real minutes over the hour that does not exist.
        {LocalDateTime::fromDate(2026, 3, 29, 2, 55, 0),
         "29.03.2026 02:55:03-->29.03.2026 04:05:33   |00:10:30"},
    };
    monitor.openLine();
    for (const auto& c : cases) {
        files.appends.clear();
        clock.setLocal(c.dial);
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000);
        timers.advance(10 * 60'000 + 30'000);
        EXPECT_NEAR(monitor.session().sum, 0.11, 1e-9) << c.line;
        ras.conns.clear();
        lineReports(ras::callstate::kDisconnected);
        ASSERT_EQ(linesWritten(), 1);
        EXPECT_EQ(files.appends[0].bytes.substr(0, 53), c.line);
    }
}

TEST_F(SessionMonitorTest, TheSessionRecordIsWholeFromTheSessionStart) {
    const std::string_view C = SettingsStore::kCurentConexion;
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts; no confirmation yet
    ASSERT_EQ(settings.get(S, "oprit"), "false");
    EXPECT_EQ(settings.get(C, "starttime"), "02.03.2026 10:00:03");
    EXPECT_EQ(settings.get(C, "cont"), "Demo");
    // A program stopped now leaves the connection's speed for the line written out.
    EXPECT_EQ(settings.get(C, "ispeed"), "49333");
}

TEST_F(SessionMonitorTest, InPollingModeTheConfirmationTimesTheSessionFully) {
    const std::string_view C = SettingsStore::kCurentConexion;
    ras.lineMonitorAvailable = false;
    monitor.openLine();
    ASSERT_FALSE(ras.lineMonitorOpen);
    monitor.startUpConnection();
    connectionUp();
    timers.advance(1000);  // the connection check comes first
    EXPECT_TRUE(monitor.lineConnected());
    EXPECT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(pulsesPaid(), 1);
    EXPECT_EQ(settings.get(S, "oprit"), "false");
    EXPECT_EQ(settings.get(C, "StopTime"), "02.03.2026 10:00:01");

    timers.advance(61'000);
    EXPECT_EQ(pulsesPaid(), 2);
    EXPECT_NE(settings.get(C, "StopTime"), "02.03.2026 10:00:01");  // the record goes on
    ras.conns.clear();
    timers.advance(1000);
    EXPECT_FALSE(monitor.sessionRunning());
    EXPECT_EQ(linesWritten(), 1);
    EXPECT_DOUBLE_EQ(log.todaySum(), 0.02);
}

// A second of a session asks the line once: the checks and the traffic
// record run on the same whole second and share one reading of it.
TEST_F(SessionMonitorTest, EachSecondOfASessionReadsTheLineOnce) {
    ras::LineReadingCache line(ras, clock);
    SessionMonitor watched{
        {clock, timers, api, settings, line, log, modemLog, launcher, install.path()}};
    std::vector<std::int64_t> lateness;
    watched.hooks().pulsePaid = [&lateness](std::int64_t lateMs) { lateness.push_back(lateMs); };
    watched.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_TRUE(watched.sessionRunning());
    const auto count = [this](const char* op) {
        return std::count(ras.calls.begin(), ras.calls.end(), op);
    };
    const auto readings = count("readConnections");
    const auto lists = count("enumConnections");
    const auto wakes = timers.wakeCount();
    timers.advance(20'000);
    EXPECT_EQ(count("readConnections") - readings, 20);
    // Every list the monitor looked at came from those readings.
    EXPECT_EQ(count("enumConnections") - lists, 20);
    // The timers woke on the display's whole seconds, and for nothing else:
    // the pulses of this tariff are a minute long.
    EXPECT_LE(timers.wakeCount() - wakes, 20U);
    EXPECT_EQ(watched.session().timeText.substr(0, 5), "00:00");
    // The pulses are still paid on their millisecond beside the coarse timers.
    timers.advance(120'000);
    EXPECT_EQ(lateness, (std::vector<std::int64_t>{0, 0}));
}

// One-second pulses begun a quarter second into the wall clock's second: the
// pulses, the session's clock and every coarse timer share one wake-up a
// second, on the pulses, instead of waking again on the wall's seconds.
TEST_F(SessionMonitorTest, OneSecondPulsesAndTheClockShareOneWakeUpASecond) {
    startOneSecondPulsedSession();
    ASSERT_TRUE(monitor.sessionRunning());
    // Coarse work of 3 ms in each of the next ten seconds, due half a second
    // before the pulse it wakes with: the pulse is still paid first, on its
    // millisecond.
    timers.advance(500);
    int slowSeconds = 10;
    timers.setCoarse(timers.start(1000,
                                  [&] {
                                      if (slowSeconds-- > 0) clock.advance(3);
                                  }),
                     true);
    const auto wakes = timers.wakeCount();
    const long paid = pulsesPaid();
    pulseLateness.clear();
    timers.advance(19'500);
    EXPECT_EQ(pulsesPaid() - paid, 20);
    EXPECT_EQ(pulseLateness, std::vector<std::int64_t>(20, 0));
    EXPECT_LE(timers.wakeCount() - wakes, 20U);
    // The clock still counts from the start's own second, as the stop written
    // in the line will: on a pulse it says the whole seconds the wall clock does.
    const LocalDateTime now = clock.localNow();
    const std::vector<long> start = {std::stol(monitor.session().startText.substr(0, 2)),
                                     std::stol(monitor.session().startText.substr(3, 2)),
                                     std::stol(monitor.session().startText.substr(6, 2))};
    const long elapsed =
        (now.hour - start[0]) * 3600 + (now.minute - start[1]) * 60 + (now.second - start[2]);
    char expected[16];
    std::snprintf(expected, sizeof expected, "00:00:%02ld", elapsed);
    EXPECT_GT(elapsed, 20);
    EXPECT_EQ(monitor.session().timeText, expected);

    // The session over, the coarse timers wake on the wall clock's seconds again.
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    ASSERT_FALSE(monitor.sessionRunning());
    std::int64_t firedAtUtc = -1;
    timers.setCoarse(timers.start(1000, [&] { firedAtUtc = clock.utcNowMs(); }), true);
    timers.advance(2000);
    EXPECT_EQ(firedAtUtc % 1000, 0);
}

// The record every 1.7 s of a session outlives the program at once, but
// waits for the disk only every half minute.
TEST_F(SessionMonitorTest, TheTrafficRecordFlushesTheDiskTwiceAMinute) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_TRUE(monitor.sessionRunning());
    const Registry::CommitCounts before = settings.registry().commits();
    timers.advance(60'000);
    const Registry::CommitCounts after = settings.registry().commits();
    EXPECT_GE(after.later - before.later, 30U);
    EXPECT_LE(after.now - before.now, 2U);
    EXPECT_GE(after.now - before.now, 1U);
    // What the last record says is there for the next start to read.
    EXPECT_EQ(settings.get(SettingsStore::kCurentConexion, "timespend").substr(0, 5), "00:01");
}

// The watchdog: a connection gone without a report from the line.
class WatchdogTest : public SessionMonitorTest {
protected:
    void runSessionThenLoseIt() {
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
        ASSERT_TRUE(monitor.sessionRunning());
        ras.conns.clear();
    }
};

TEST_F(WatchdogTest, EverySessionGetsItsTwoMisses) {
    monitor.openLine();
    for (int session = 1; session <= 2; ++session) {
        runSessionThenLoseIt();
        timers.advance(1000);  // the first miss
        EXPECT_TRUE(monitor.lineConnected()) << "session " << session;
        timers.advance(2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
        EXPECT_FALSE(monitor.lineConnected()) << "session " << session;
        EXPECT_EQ(linesWritten(), session);
    }
}

// A miss counted as a call went (its connection gone before the line said so)
// is that call's: the next call, which the line reports connected a moment
// before the connection is listed, is not ended by a second miss before its
// session has started.
TEST_F(WatchdogTest, AMissOfTheLastCallIsNotCountedAgainstTheNext) {
    monitor.openLine();
    runSessionThenLoseIt();
    timers.advance(1000);  // the first miss
    ASSERT_TRUE(monitor.lineConnected());
    lineReports(ras::callstate::kDisconnected);
    lineReports(ras::callstate::kIdle);
    ASSERT_EQ(linesWritten(), 1);
    timers.advance(12'000);

    lineReports(ras::callstate::kConnected);
    timers.advance(1000 + test::FakeTimerService::kCoarseWaitMs);  // a check misses it
    EXPECT_TRUE(monitor.lineConnected());
    connectionUp();
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_TRUE(monitor.sessionRunning());
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    lineReports(ras::callstate::kIdle);
    EXPECT_EQ(linesWritten(), 2);
}

// A call dialled with our own button ends at the first check that misses it.
TEST_F(WatchdogTest, OwnDialEndsAtTheFirstMiss) {
    settings.set(S, "direct", "true");
    monitor.openLine();
    monitor.connectPressed(SessionHost::Button::Left);  // dials "Demo"
    ras.setState(lastDialHandle(), ras::ConnState::Connected);
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_TRUE(monitor.sessionRunning());
    ras.conns.clear();
    timers.advance(1000);
    EXPECT_FALSE(monitor.lineConnected());
    EXPECT_EQ(linesWritten(), 1);
}

// While a dial's status shows, the dial speaks for the line: a connection the
// check cannot see is no miss.
TEST_F(WatchdogTest, ADialUnderWayIsNoMiss) {
    settings.set(S, "direct", "true");
    monitor.openLine();
    monitor.connectPressed(SessionHost::Button::Left);
    ras.setState(lastDialHandle(), ras::ConnState::Authenticate);
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 10'000);  // the checks run and see no connection up
    EXPECT_EQ(view().label26, "Validare user / parola...");
    EXPECT_TRUE(monitor.lineConnected());
    EXPECT_EQ(linesWritten(), 0);
}

// The wrong password's text is no dial under way: a call the line reports
// connected after its dial failed, with no connection up, is missed as any other.
TEST_F(WatchdogTest, AWrongPasswordShownDoesNotHideALostLine) {
    settings.set(S, "direct", "true");
    monitor.openLine();
    monitor.connectPressed(SessionHost::Button::Left);
    ras.setState(lastDialHandle(), ras::ConnState::Authenticate, ras::err::kAuthenticationFailure);
    timers.advance(100);
    ASSERT_EQ(view().label26, ConnectionWatch::kWrongPassword);
    lineReports(ras::callstate::kConnected);  // late, and nothing is up
    timers.advance(3000 + 2800 + 999);
    EXPECT_TRUE(monitor.lineConnected());
    // The first check misses the line and the text stays ten seconds: the
    // call was dialled here, so the first miss ends it (at the whole second).
    timers.advance(1 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_EQ(view().label26, "");  // the session end clears the status
    EXPECT_FALSE(monitor.lineConnected());
}

// The window's form at the confirmation and the session end, as the hooks see them.
class WindowFormTest : public SessionMonitorTest {
protected:
    void SetUp() override {
        SessionMonitorTest::SetUp();
        monitor.hooks().windowForm = [this](WindowForm f) { forms.push_back(f); };
        monitor.hooks().sessionEnded = [this] { ++ends; };
    }
    std::vector<WindowForm> forms;
    int ends = 0;
};

TEST_F(WindowFormTest, TheConfirmationAsksForTheFormTheSettingsChoose) {
    const struct {
        const char* showonconect;
        const char* startminimize;
        std::vector<WindowForm> expected;
    } cases[] = {
        {"true", "true", {WindowForm::MiniWindow}},
        {"true", "false", {WindowForm::Tray}},
        {"false", "true", {}},
        {"", "", {}},
    };
    monitor.openLine();
    int session = 0;
    for (const auto& c : cases) {
        ++session;
        forms.clear();
        settings.set(S, "showonconect", c.showonconect);
        settings.set(S, "startminimize", c.startminimize);
        connectionUp();
        lineReports(ras::callstate::kConnected);
        EXPECT_TRUE(forms.empty()) << "before the confirmation, session " << session;
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
        ASSERT_TRUE(monitor.sessionRunning());
        EXPECT_EQ(forms, c.expected) << "session " << session;
        timers.advance(5000);  // later checks confirm nothing again
        EXPECT_EQ(forms, c.expected) << "session " << session;

        ras.conns.clear();
        lineReports(ras::callstate::kDisconnected);
        lineReports(ras::callstate::kIdle);
        monitor.endSession();  // ended again: the session is over already
        EXPECT_EQ(ends, session);
    }
}

// Without a line monitor, a call dialled here is found up by the connection
// check and taken over: the dial's status goes with the dial.
TEST_F(WindowFormTest, ATakeoverChangesTheFormAndClearsADialStatusLeftBehind) {
    settings.set(S, "showonconect", "true");
    settings.set(S, "startminimize", "true");
    settings.set(S, "direct", "true");
    ras.lineMonitorAvailable = false;
    monitor.openLine();
    monitor.connectPressed(SessionHost::Button::Left);
    auto& call = ras.conns[lastDialHandle()];
    call.status.state = ras::ConnState::Connected;
    timers.advance(200);
    ASSERT_EQ(view().label26, "Conectat !");
    ASSERT_FALSE(monitor.sessionRunning());
    timers.advance(800);  // the connection check
    ASSERT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(forms, std::vector<WindowForm>{WindowForm::MiniWindow});
    EXPECT_EQ(view().label26, "");
    // The dial's status poll is over: the line hears only the checks, once a second.
    EXPECT_LE(statusRequestsIn(2000), 2);
    EXPECT_EQ(view().label26, "");
    EXPECT_EQ(ends, 0);

    ras.conns.clear();
    timers.advance(1000);
    EXPECT_FALSE(monitor.lineConnected());
    EXPECT_EQ(ends, 1);
}

TEST_F(WindowFormTest, ADialedSessionShowsConnectedUntilTheConfirmationThenNothing) {
    monitor.openLine();
    settings.set(S, "direct", "true");
    int changes = 0;
    monitor.hooks().changed = [&] { ++changes; };
    monitor.connectPressed(SessionHost::Button::Left);
    ras.setState(lastDialHandle(), ras::ConnState::Connected);
    const int before = changes;
    timers.advance(100);
    EXPECT_EQ(view().label26, "Conectat !");
    EXPECT_GT(changes, before);  // the window hears of it at once
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800);
    EXPECT_EQ(view().label26, "Conectat !");
    timers.advance(1000 + test::FakeTimerService::kCoarseWaitMs);  // confirmed
    ASSERT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(view().label26, "");
    // The dial's status poll is over: the line hears only the checks, once a second.
    EXPECT_LE(statusRequestsIn(10'000), 10);
    EXPECT_EQ(view().label26, "");
}

TEST_F(SessionMonitorTest, ALineThatDropsBeforeTheSessionStartsStartsNothing) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    timers.advance(10'000);
    EXPECT_EQ(pulsesPaid(), 0);
    EXPECT_EQ(monitor.session().timeText, "00:00:00");
    EXPECT_EQ(linesWritten(), 0);
    EXPECT_EQ(settings.get(S, "oprit"), "true");
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

TEST_F(SessionMonitorTest, ChoosingAnAccountEnablesTheOptionsLoadsItsTariffAndTotalsItsMonth) {
    monitor.openLine();
    test::writeMonthFile(
        install.path() / "Facturi", "Martie 2026",
        {test::sessionLine("02.03.2026 09:00:00", "00:10:00", "0.1", "eur", "Demo"),
         test::sessionLine("02.03.2026 11:00:00", "00:05:00", "9", "lei", "Demo")});
    EXPECT_FALSE(view().tariffOptionsEnabled);
    monitor.selectAccount(0);
    EXPECT_TRUE(view().tariffOptionsEnabled);
    EXPECT_EQ(view().selected, 0);
    const auto slot = monitor.currentSlot();
    ASSERT_TRUE(slot.has_value());
    EXPECT_DOUBLE_EQ(slot->price, 0.01);
    EXPECT_EQ(slot->pulseSeconds, 60);

    const auto totals = monitor.accountMonthTotals("Demo");
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->amountText, "0.1");
    EXPECT_EQ(totals->time, "0:10:00");
    EXPECT_FALSE(monitor.accountMonthTotals("Other")->amount);

    monitor.selectAccount(-1);
    EXPECT_EQ(view().selected, -1);
    EXPECT_TRUE(view().tariffOptionsEnabled);
}

TEST_F(SessionMonitorTest, EveryTariffLoadTellsTheWindowItsCurrency) {
    std::vector<bool> loads;
    std::vector<std::string> errors;
    monitor.hooks().tariffLoaded = [&](bool euro) { loads.push_back(euro); };
    monitor.hooks().tariffError = [&](const std::string& e) { errors.push_back(e); };
    std::ofstream(install.path() / "Tarife" / "Lei.txt", std::ios::binary)
        << "|00-23-060    500\r\n";
    monitor.openLine();
    monitor.loadLastAccountTariff();
    bindTariff(settings, "Demo", "Lei.txt");
    monitor.selectAccount(0);
    bindTariff(settings, "Demo", "Missing.txt");
    monitor.selectAccount(0);
    // The start-up load, the euro-to-lei selection; a missing file tells nothing but its error.
    EXPECT_EQ(loads, (std::vector<bool>{true, false}));
    EXPECT_EQ(errors.size(), 1u);
}

// A session is priced on its own account's tariff to its end: another
// account chosen in the panel meanwhile shows its tariff there, and only a
// choice made after the session loads a tariff as before.
TEST_F(SessionMonitorTest, AChoiceDuringASessionShowsItsTariffAndLeavesTheSessionsAlone) {
    std::string dearWeek;
    for (int i = 0; i < 7; ++i) dearWeek += "|00-23-030  500\r\n";
    std::ofstream(install.path() / "Tarife" / "$Dear.txt", std::ios::binary) << dearWeek;
    bindTariff(settings, "Birou", "$Dear.txt");
    std::vector<bool> loads;
    monitor.hooks().tariffLoaded = [&](bool euro) { loads.push_back(euro); };
    ras.addEntry("Birou");
    monitor.openLine();
    const auto& combo = view().combo;
    const int birou =
        static_cast<int>(std::find(combo.begin(), combo.end(), "Birou") - combo.begin());
    ASSERT_LT(birou, static_cast<int>(combo.size()));

    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 90'000);  // pulses at 0 and 60 s of the session
    ASSERT_EQ(pulsesPaid(), 2);
    const std::size_t loadsInSession = loads.size();

    monitor.selectAccount(birou);
    // The panel shows the chosen account's tariff...
    ASSERT_TRUE(monitor.chosenSlot().has_value());
    EXPECT_DOUBLE_EQ(monitor.chosenSlot()->price, 0.05);
    EXPECT_EQ(monitor.chosenSlot()->pulseSeconds, 30);
    EXPECT_TRUE(monitor.chosenEuroTariff());
    // ...and the session goes on at its own price.
    ASSERT_TRUE(monitor.currentSlot().has_value());
    EXPECT_DOUBLE_EQ(monitor.currentSlot()->price, 0.01);
    timers.advance(60'000);  // the pulse at 120 s
    EXPECT_DOUBLE_EQ(monitor.session().sum, 0.03);
    EXPECT_EQ(loads.size(), loadsInSession);  // the strip heard of no load

    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    monitor.endSession();
    EXPECT_DOUBLE_EQ(log.todaySum(), 0.03);

    // With no session timed a choice loads its tariff as it always did.
    monitor.selectAccount(birou);
    ASSERT_TRUE(monitor.currentSlot().has_value());
    EXPECT_DOUBLE_EQ(monitor.currentSlot()->price, 0.05);
    EXPECT_DOUBLE_EQ(monitor.chosenSlot()->price, 0.05);
    EXPECT_EQ(loads.size(), loadsInSession + 1);
}

// Between the session's start and its confirmation the statistics pop-up
// read the account's tariff file again into the running session: a file
// replaced meanwhile (a tariff download) repriced the rest of the session.
TEST_F(SessionMonitorTest, TheStatisticsBeforeTheConfirmationLeaveTheSessionsTariff) {
    const auto writeTariff = [&](const char* record) {
        std::string text;
        for (int i = 0; i < 7; ++i) text += std::string(record) + "\r\n";
        std::ofstream(install.path() / "Tarife" / "$Own.txt", std::ios::binary) << text;
    };
    writeTariff("|00-23-060  100");
    bindTariff(settings, "Demo", "$Own.txt");
    monitor.openLine();

    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // timed, not yet confirmed
    ASSERT_EQ(pulsesPaid(), 1);
    ASSERT_FALSE(monitor.sessionRunning());
    writeTariff("|00-23-030  500");
    monitor.statisticsOpening();
    ASSERT_TRUE(monitor.currentSlot().has_value());
    EXPECT_DOUBLE_EQ(monitor.currentSlot()->price, 0.01);
    timers.advance(60'000);
    EXPECT_DOUBLE_EQ(monitor.session().sum, 0.02);
}

TEST_F(SessionMonitorTest, NoInvoiceFileForTheMonthGivesNoAccountTotals) {
    EXPECT_FALSE(monitor.accountMonthTotals("Demo").has_value());
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

// What the money warnings, the scheduled disconnect and the sounds would hear.
class RecordingWatcher final : public SessionWatcher {
public:
    void sessionStarted(const std::string& account) override {
        events.push_back("start " + account);
    }
    void sessionEnded(const std::string& account) override { events.push_back("end " + account); }
    void costSecond(const Cost& cost) override {
        seconds.push_back(cost.sessionSeconds);
        pulses.push_back(cost.pulses);
    }
    bool costLimitReached(const Cost& cost) override {
        asked.push_back(cost.sessionSeconds);
        return cost.sessionSeconds >= limitAtSecond;
    }

    std::vector<std::string> events;
    std::vector<std::int64_t> seconds;  // of each money-warning turn
    std::vector<std::int64_t> pulses;   // paid by each turn
    std::vector<std::int64_t> asked;    // the seconds the cost limit was asked at
    std::int64_t limitAtSecond = std::numeric_limits<std::int64_t>::max();
};

class SessionWatcherTest : public SessionMonitorTest {
protected:
    void SetUp() override {
        SessionMonitorTest::SetUp();
        monitor.addWatcher(watcher);
    }
    RecordingWatcher watcher;
};

// With one-second pulses the clock's seconds fall on the pulses: each
// second's money warnings count the pulse paid at that second.
TEST_F(SessionWatcherTest, EachSecondsWarningsCountThePulsePaidAtIt) {
    startOneSecondPulsedSession();
    ASSERT_TRUE(monitor.sessionRunning());
    watcher.seconds.clear();
    watcher.pulses.clear();
    timers.advance(10'000);
    ASSERT_EQ(watcher.seconds.size(), 10u);
    for (std::size_t i = 0; i < watcher.seconds.size(); ++i) {
        EXPECT_EQ(watcher.pulses[i], watcher.seconds[i] + 1) << "at second " << watcher.seconds[i];
    }
}

TEST_F(SessionWatcherTest, WatchersHearTheTimedSessionStartEachSecondAndTheEnd) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(2999);
    EXPECT_TRUE(watcher.events.empty());  // the line is up, no session is timed yet
    timers.advance(1);
    EXPECT_EQ(watcher.events, std::vector<std::string>{"start Demo"});
    timers.advance(10'000);
    EXPECT_EQ(watcher.seconds, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(watcher.asked, watcher.seconds);

    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    lineReports(ras::callstate::kIdle);  // the second report of the same end
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"start Demo", "end Demo"}));
    timers.advance(10'000);
    EXPECT_EQ(watcher.seconds.size(), 11u);  // no turns without a session

    // A line that drops before its session starts timed nothing: nothing to end.
    connectionUp();
    lineReports(ras::callstate::kConnected);
    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    timers.advance(10'000);
    EXPECT_EQ(watcher.events.size(), 2u);
}

// A watcher that calls the limit at 30 s: the program hangs up 12 s before
// the pulse due at 60 s, so that pulse is never paid, and the session ends
// as ended by the program.
class CostLimitTest : public SessionWatcherTest {
protected:
    void SetUp() override {
        SessionWatcherTest::SetUp();
        watcher.limitAtSecond = 30;
    }

    // The session runs until just before its hang-up is due, then to it.
    void runUpToTheHangUp(std::int64_t dueInMs) {
        ASSERT_EQ(watcher.events, std::vector<std::string>{"start Demo"});
        timers.advance(dueInMs - 1);
        EXPECT_TRUE(ras.hungUp.empty());
        ASSERT_FALSE(watcher.asked.empty());
        EXPECT_EQ(watcher.asked.back(), 30);  // not asked again once it said yes
        timers.advance(1);
        ASSERT_FALSE(ras.hungUp.empty());
        EXPECT_EQ(ras.hungUp.back(), kConn);
    }

    void expectEndedByTheProgram(const std::string& duration) {
        EXPECT_FALSE(monitor.lineConnected());
        EXPECT_EQ(watcher.events, (std::vector<std::string>{"start Demo", "end Demo"}));
        ASSERT_EQ(linesWritten(), 1);
        EXPECT_NE(files.appends[0].bytes.find("|" + duration + " >> 0.01 eur"), std::string::npos)
            << files.appends[0].bytes;
        EXPECT_NE(files.appends[0].bytes.find("(deconectarea automata)"), std::string::npos)
            << files.appends[0].bytes;
    }
};

TEST_F(CostLimitTest, ALimitReachedHangsUpBeforeTheNextPulse) {
    monitor.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);                  // the session starts; the pulse due at 60 s
    runUpToTheHangUp(48'000);              // is 12 s away
    EXPECT_TRUE(monitor.lineConnected());  // until the line reports the call gone
    lineReports(ras::callstate::kDisconnected);
    expectEndedByTheProgram("00:00:48");
}

// Without a line monitor nobody reports the hang-up: the session ends with it,
// not at the next check of the line.
TEST_F(CostLimitTest, WithoutALineMonitorTheHangUpEndsTheSession) {
    ras.lineMonitorAvailable = false;
    timers.advance(500);  // the line's checks are due on the half second
    monitor.openLine();
    connectionUp(4000);    // up 4 s when taken over: the session is dated from 10:00:01,
    timers.advance(1500);  // taken over at the check's whole second, 10:00:02
    // The pulse of 10:01:01 is not paid: the hang-up comes at 10:00:49.
    runUpToTheHangUp(47'000);
    expectEndedByTheProgram("00:00:48");
}

}  // namespace
}  // namespace zelvori
