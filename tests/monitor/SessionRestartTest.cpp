// The program stopped in the middle of a session and started again while the
// call is still up, in another time zone than the one it was stopped in: the
// session goes on, and is written once.

#include <gtest/gtest.h>

#include "FakeLineMonitorTest.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr std::string_view C = SettingsStore::kCurentConexion;
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

class SessionRestartTest : public test::FakeLineMonitorTest {
protected:
    // One run of the program: its own clock in its own zone, its timers and
    // its session side, on the fixture's line, store and invoice files. A run
    // whose timers are no longer advanced is a program that was killed.
    struct Run {
        Run(SessionRestartTest& t, const TimeZone& zone, std::int64_t utcMs)
            : clock(LocalDateTime::fromDate(2026, 3, 2), 2'000'000, zone),
              log(t.settings, clock, t.files, t.install.path() / "Facturi", t.invoiceView),
              monitor({clock, timers, api, t.settings, t.ras, log, t.modemLog, t.launcher,
                       t.install.path()}) {
            clock.setUtc(utcMs);
            log.loadFromStore();
        }
        test::FakeClock clock;
        test::FakeTimerService timers{clock};
        ModApiTimer api{timers};
        SessionLog log;
        SessionMonitor monitor;
    };

    void connectionUp(std::uint64_t durationMs) {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
        c.stats.connectDurationMs = durationMs;
    }

    std::vector<std::string> linesWritten() const {
        std::vector<std::string> lines;
        for (const auto& a : files.appends)
            if (a.bytes.find("Demo") != std::string::npos) lines.push_back(a.bytes);
        return lines;
    }
};

TEST_F(SessionRestartTest, ACallStillUpAfterARestartInAnotherZoneIsOneSession) {
    const FixedOffsetZone utc;
    const struct {
        const char* what;
        const TimeZone& stoppedIn;
        const TimeZone& startedIn;
    } cases[] = {
        {"Bucharest, then UTC", zone, utc},
        {"UTC, then Bucharest", utc, zone},
    };
    // Monday 2 March 2026, 10:00:00 UTC; 12:00:00 in Bucharest.
    const std::int64_t dialUtc =
        utcZone().instantsOf(LocalDateTime::fromDate(2026, 3, 2, 10)).earlier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.appends.clear();
        ASSERT_EQ(settings.get(S, "oprit"), "true");

        Run stopped(*this, c.stoppedIn, dialUtc);
        stopped.monitor.openLine();
        connectionUp(0);
        ras.listener->onCallState(kCall, ras::callstate::kConnected);
        stopped.timers.advance(3000 + 60'000);  // its session started 3 s after the dial
        ASSERT_EQ(settings.get(S, "oprit"), "false");
        const std::string stoppedStart = settings.get(C, "starttime");
        ASSERT_EQ(stoppedStart, c.stoppedIn.localAt(dialUtc + 3000).dateTimeText());

        // Started again 5 s after the last second the stopped run saw.
        Run started(*this, c.startedIn, stopped.clock.utcNowMs() + 5000);
        connectionUp(68'000);
        started.monitor.openLine();
        started.monitor.startUpConnection();
        ASSERT_TRUE(started.monitor.sessionRunning());
        EXPECT_TRUE(linesWritten().empty());
        // The record keeps the same start, read in the zone of the run.
        EXPECT_EQ(settings.get(C, "starttime"), c.startedIn.localAt(dialUtc + 3000).dateTimeText());

        started.timers.advance(10'000);
        ras.conns.clear();
        started.timers.advance(1000);  // the line check finds the call gone
        ASSERT_FALSE(started.monitor.lineConnected());
        const auto lines = linesWritten();
        ASSERT_EQ(lines.size(), 1u);
        // From the call's start to its end, 76 s: two pulses, each paid once.
        EXPECT_EQ(lines[0].substr(0, 53),
                  c.startedIn.localAt(dialUtc + 3000).dateTimeText() + "-->" +
                      c.startedIn.localAt(dialUtc + 79'000).dateTimeText() + "   |00:01:16");
        EXPECT_NE(lines[0].find(" >> 0.02 eur"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("S-a blocat"), std::string::npos) << lines[0];
        EXPECT_EQ(settings.get(S, "oprit"), "true");
        EXPECT_DOUBLE_EQ(started.log.monthEuroSum() - stopped.log.monthEuroSum(), 0.02);
    }
}

}  // namespace
}  // namespace zelvori
