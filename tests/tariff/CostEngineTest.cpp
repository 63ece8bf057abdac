#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "BucharestZone.h"
#include "FakeClock.h"
#include "FakeCostEvents.h"
#include "tariff/CostEngine.h"
#include "tariff/TariffFile.h"

namespace zelvori {
namespace {

std::string week(std::string_view line) {
    std::string s;
    for (int i = 0; i < 7; ++i) s += std::string(line) + "\r\n";
    return s;
}

// A Monday morning; tick count far beyond what a signed 32-bit count holds.
const LocalDateTime kMonday = LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0);
constexpr std::int64_t kStartTick = 5'000'000'000;

class CostEngineTest : public ::testing::Test {
protected:
    void useTariff(std::string_view text) {
        applyTariff(parseTariff(text, true, clock.localNow()), table);
    }
    void start(std::optional<LocalDateTime> connectionStart = std::nullopt) {
        flags.lineConnected = true;
        flags.sessionRunning = true;
        if (connectionStart) {
            engine.startSession(clock.zone().instantsOf(*connectionStart).earlier);
        } else {
            engine.startSession();
        }
    }
    // Moves the clock and ticks both timers, as the window would.
    void tickAfter(std::int64_t ms) {
        clock.advance(ms);
        engine.tickBoundaries();
        engine.tickStopwatch();
    }

    test::FakeClock clock{kMonday, kStartTick};
    TariffTable table;
    SessionFlags flags;
    test::FakeCostEvents events;
    test::FakeDialHangUp dial;
    CostEngine engine{clock, table, flags, events, dial};
};

TEST_F(CostEngineTest, AConnectionNoticedLateIsCaughtUpOnItsOwnGrid) {
    useTariff(week("|00-23-060  100"));
    start(kMonday.addSeconds(-150));
    EXPECT_EQ(engine.pulses(), 3);  // pulses begun at 0, 60 and 120 s
    EXPECT_DOUBLE_EQ(engine.sessionSum(), 0.03);
    EXPECT_EQ(engine.elapsedAtStart(), 150);
    EXPECT_EQ(engine.sessionTimeText(), "00:02:30");
    EXPECT_EQ(engine.nextBoundaryTick(), kStartTick + 30'000);
    EXPECT_DOUBLE_EQ(engine.notificationAccumulator(), 0.03);

    tickAfter(29'999);
    EXPECT_EQ(engine.pulses(), 3);
    tickAfter(1);
    EXPECT_EQ(engine.pulses(), 4);
    EXPECT_EQ(engine.nextBoundaryTick(), kStartTick + 90'000);
}

TEST_F(CostEngineTest, ASessionStartedNowPaysOnePulseAtOnce) {
    useTariff(week("|00-23-060  100"));
    start();
    EXPECT_EQ(engine.pulses(), 1);
    EXPECT_EQ(events.charged, (std::vector<double>{0.01}));
    EXPECT_EQ(engine.nextBoundaryTick(), kStartTick + 60'000);
    EXPECT_EQ(engine.sessionTimeText(), "00:00:00");
}

TEST_F(CostEngineTest, ALateTickPaysEveryBoundaryItPassedAndTheGridStays) {
    useTariff(week("|00-23-060  100"));
    start();
    tickAfter(65'000);  // 5 s late for the boundary at 60 s
    EXPECT_EQ(engine.pulses(), 2);
    EXPECT_EQ(engine.nextBoundaryTick(), kStartTick + 120'000);
    tickAfter(200'000);  // at 265 s: boundaries 120, 180, 240
    EXPECT_EQ(engine.pulses(), 5);
    EXPECT_EQ(engine.nextBoundaryTick(), kStartTick + 300'000);
    EXPECT_EQ(events.charged.size(), 5u);
}

TEST_F(CostEngineTest, APulseAtAnIntervalChangeIsPaidAtTheNewPrice) {
    useTariff(week("|00-07-060   50|08-19-060  139"));
    clock.setLocal(LocalDateTime::fromDate(2026, 3, 2, 7, 59, 30));
    start();
    EXPECT_DOUBLE_EQ(engine.sessionSum(), 0.005);
    tickAfter(60'000);  // the pulse of 08:00:30
    EXPECT_DOUBLE_EQ(engine.sessionSum(), 0.005 + 0.0139);
    EXPECT_EQ(engine.currentInterval(), (IntervalRef{2, 2}));
}

TEST_F(CostEngineTest, NoChargeWhileTheLineIsNotConnected) {
    useTariff(week("|00-23-060  100"));
    start();
    flags.lineConnected = false;
    tickAfter(120'000);
    EXPECT_EQ(engine.pulses(), 1);
    EXPECT_EQ(engine.nextBoundaryTimerDue(), CostEngine::kNever);
    flags.lineConnected = true;
    tickAfter(0);
    EXPECT_EQ(engine.pulses(), 3);
}

TEST_F(CostEngineTest, TheCostLimitHangsUpBeforeTheNextPulse) {
    useTariff(week("|00-23-060  100"));
    start();
    events.limitReached = true;
    tickAfter(0);
    ASSERT_TRUE(engine.hangUpArmed());
    EXPECT_EQ(engine.hangUpTick(), kStartTick + 48'000);
    EXPECT_EQ(engine.nextBoundaryTimerDue(), kStartTick + 48'000);
    tickAfter(47'999);
    EXPECT_TRUE(dial.calls.empty());
    clock.advance(1);
    engine.tickBoundaries();
    EXPECT_EQ(dial.calls, (std::vector<std::string>{"dial", "all"}));
    EXPECT_TRUE(flags.autoStopped);
    EXPECT_FALSE(engine.hangUpArmed());
    EXPECT_EQ(events.closes, 0);  // the line monitor reports the end
    EXPECT_EQ(engine.pulses(), 1);
}

TEST_F(CostEngineTest, InPollingModeTheHangUpClosesTheSessionItself) {
    useTariff(week("|00-23-008  100"));  // pulses shorter than the lead: hang up at once
    flags.pollingMode = true;
    start();
    engine.armHangUpBeforeNextPulse();
    EXPECT_EQ(engine.hangUpTick(), kStartTick);
    tickAfter(0);
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(dial.calls.size(), 2u);
}

TEST_F(CostEngineTest, TheArmedHangUpWaitsForAConfirmedConnection) {
    useTariff(week("|00-23-060  100"));
    start();
    flags.sessionRunning = false;
    engine.armHangUpBeforeNextPulse();
    tickAfter(50'000);
    EXPECT_TRUE(dial.calls.empty());
    flags.sessionRunning = true;
    tickAfter(1);
    EXPECT_EQ(dial.calls.size(), 2u);
}

TEST_F(CostEngineTest, TheSessionClockCountsHoursOfAnySize) {
    useTariff(week("|00-23-999  100"));
    start(kMonday.addSeconds(-(99 * 3600 + 59 * 60 + 58)));
    EXPECT_EQ(engine.sessionTimeText(), "99:59:58");
    tickAfter(2'000);
    EXPECT_EQ(engine.sessionTimeText(), "100:00:00");
    EXPECT_EQ(events.times.back(), "100:00:00");
    const auto shown = events.times.size();
    tickAfter(999);
    EXPECT_EQ(events.times.size(), shown);  // no new second, nothing to redraw
    EXPECT_EQ(engine.nextStopwatchDue(), clock.tickMs() + 1);
}

TEST_F(CostEngineTest, AStartInTheFutureIsTakenAsNow) {
    useTariff(week("|00-23-060  100"));
    start(kMonday.addSeconds(30));
    EXPECT_EQ(engine.pulses(), 1);
    EXPECT_EQ(engine.elapsedAtStart(), 0);
    EXPECT_EQ(engine.sessionTimeText(), "00:00:00");
}

TEST_F(CostEngineTest, FinishingPaysTheBoundariesNoTickReachedAndClearsTheSession) {
    useTariff(week("|00-23-060  100"));
    start();
    clock.advance(150'000);  // the hang-up comes before any tick saw 60 and 120 s
    const SessionSummary s = engine.finishSession();
    EXPECT_EQ(s.pulses, 3);
    EXPECT_DOUBLE_EQ(s.sum, 0.03);
    EXPECT_EQ(s.sessionTimeText, "00:02:30");
    EXPECT_EQ(s.seconds, 150);
    EXPECT_EQ(s.connectionStart, kMonday);
    EXPECT_EQ(s.end, kMonday.addSeconds(150));
    EXPECT_TRUE(s.euroTariff);
    EXPECT_EQ(engine.sessionSum(), 0);
    EXPECT_EQ(engine.sessionTimeText(), "00:00:00");
    EXPECT_FALSE(engine.timing());
    EXPECT_EQ(engine.nextBoundaryTimerDue(), CostEngine::kNever);
    EXPECT_EQ(engine.nextStopwatchDue(), CostEngine::kNever);

    // A pulse that would begin at the very moment of the end is not paid.
    start();
    clock.advance(60'000);
    EXPECT_EQ(engine.finishSession().pulses, 1);
}

// The call begins on a fraction of a second; its line shows whole seconds
// from the start's own second. A pulse the call began in the fraction past
// the line's last whole second was paid: the line takes in that second, so
// that its own start and duration price to its sum.
TEST_F(CostEngineTest, TheLinesStartAndDurationPriceToTheSumPaid) {
    useTariff(week("|00-23-010  100"));
    struct Case {
        std::int64_t startFractionMs;  // of the call's start
        std::int64_t lastedMs;         // from the call's start to its end
        std::int64_t pulses;
        const char* line;  // the duration the line shows
    } cases[] = {
        {400, 300'200, 31, "00:05:01"},  // the 31st pulse begun 0.2 s before the end
        {400, 299'800, 30, "00:05:00"},  // ended 0.2 s before it
        {0, 60'300, 7, "00:01:01"},
        {700, 40'100, 5, "00:00:41"},  // ends in the line's 41st second
        {700, 40'500, 5, "00:00:41"},
        {0, 60'000, 6, "00:01:00"},  // at the boundary itself: not begun
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clock.setLocal(kMonday);
        clock.setUtc(clock.utcNowMs() + c.startFractionMs);
        start();
        const std::int64_t end = clock.tickMs() + c.lastedMs;
        while (engine.nextBoundaryTick() < end) {
            clock.setTick(engine.nextBoundaryTick());
            engine.tickBoundaries();
        }
        clock.setTick(end);
        const LocalDateTime lineStart = engine.clockStart();
        const SessionSummary s = engine.finishSession();
        EXPECT_EQ(s.pulses, c.pulses);
        EXPECT_EQ(s.sessionTimeText, c.line);
        EXPECT_EQ(s.end.dateTimeText(), lineStart.addSeconds(s.seconds).dateTimeText());
        const std::int64_t from = clock.zone().instantsOf(lineStart).earlier;
        const SessionPrice p = priceSession(table, clock.zone(), from, from + s.seconds * 1000);
        EXPECT_EQ(p.pulses, s.pulses);
        EXPECT_EQ(p.sum, s.sum);
    }
}

// The session record, which a crash leaves as the session's line, is written
// on a clock of its own, also between a pulse's start and the tick that pays
// it: its times then stop before that pulse, so they price to what was paid.
TEST_F(CostEngineTest, ARecordWrittenBeforeAPulseIsPaidShowsTheTimePaidFor) {
    useTariff(week("|00-23-010  100"));
    start();
    const std::int64_t origin = clock.tickMs();
    tickAfter(10'000);
    ASSERT_EQ(engine.pulses(), 2);
    clock.setTick(origin + 21'300);  // the pulse at 20 s begun, not yet paid
    EXPECT_EQ(engine.lineSeconds(), 20);
    engine.tickBoundaries();
    ASSERT_EQ(engine.pulses(), 3);
    EXPECT_EQ(engine.lineSeconds(), 21);
    engine.finishSession();
}

// A hang-up meant for a moment at or just before a pulse boundary comes the
// lead before that pulse, not before the pulse paid last began, never later
// than meant; one meant well inside a pulse comes when meant.
TEST_F(CostEngineTest, AHangUpIsNotLeftToPayAPulseForNothing) {
    struct Case {
        const char* tariff;
        std::int64_t targetS;  // after the call's start
        std::int64_t hangUpS;
    } cases[] = {
        {"|00-23-060  100", 120, 108}, {"|00-23-060  100", 115, 108}, {"|00-23-060  100", 108, 108},
        {"|00-23-060  100", 107, 107}, {"|00-23-060  100", 150, 150}, {"|00-23-010  100", 300, 290},
        {"|00-23-010  100", 295, 290}, {"|00-23-010  100", 290, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tariff) + " " + std::to_string(c.targetS));
        useTariff(week(c.tariff));
        start();
        const std::int64_t origin = clock.tickMs();
        EXPECT_EQ(engine.hangUpTickFor(origin + c.targetS * 1000), origin + c.hangUpS * 1000);
        tickAfter(100'000);  // walked from a later pulse, the same
        EXPECT_EQ(engine.hangUpTickFor(origin + c.targetS * 1000), origin + c.hangUpS * 1000);
        engine.finishSession();
    }
    EXPECT_EQ(engine.hangUpTickFor(kStartTick + 5), kStartTick + 5);  // no session: as meant
}

TEST_F(CostEngineTest, HoursWithoutAPriceAreNotChargedAndTheWalkGoesOn) {
    // Monday 10-11 is uncovered, 12 has a pulse length of 0.
    useTariff("|00-23-060 1\r\n|00-09-060  100|12-12-000  900|13-23-060  200\r\n");
    clock.setLocal(LocalDateTime::fromDate(2026, 3, 2, 9, 59, 30));
    start();
    EXPECT_EQ(engine.pulses(), 1);
    tickAfter(60'000);  // 10:00:30: no slot, the grid moves on to 11:00:00
    EXPECT_EQ(engine.pulses(), 1);
    EXPECT_EQ(engine.nextBoundaryTick(), clock.tickMs() + 3'570'000);
    tickAfter(3 * 3'600'000);  // 13:00:30: 11:00 nothing, 12:00 pulse 0, 13:00 paid
    EXPECT_EQ(engine.pulses(), 2);
    EXPECT_EQ(engine.nextBoundaryTick(), clock.tickMs() + 30'000);
    EXPECT_DOUBLE_EQ(engine.sessionSum(), 0.01 + 0.02);
}

// The pulses paid, walked again from the start: across a change of price and
// an hour without one, those of the catch-up and those paid since, in order.
TEST_F(CostEngineTest, ThePulsesPaidAreTheOnesChargedInTheirOrder) {
    useTariff("|00-23-060 1\r\n|00-09-060  100|10-10-000  900|11-23-060  200\r\n");
    clock.setLocal(LocalDateTime::fromDate(2026, 3, 2, 10, 0, 30));
    start(LocalDateTime::fromDate(2026, 3, 2, 9, 58, 30));
    tickAfter(3'600'000);  // to 11:00:30
    std::vector<double> prices;
    engine.forEachPulsePaid([&prices](double p) { prices.push_back(p); });
    EXPECT_EQ(prices, (std::vector<double>{0.01, 0.01, 0.02}));
    EXPECT_EQ(static_cast<std::int64_t>(prices.size()), engine.pulses());
    EXPECT_EQ(events.charged.size(), prices.size());
}

// The engine, woken only when it says it has something to do, charges what
// the operator does, and sleeps in between.
TEST_F(CostEngineTest, WokenOnlyWhenDueItChargesLikeTheOperator) {
    useTariff(week("|00-07-060   50|08-19-060  139|20-23-060   70"));
    const LocalDateTime connected = kMonday.addSeconds(-17);
    start(connected);
    const std::int64_t end = kStartTick + 4 * 3'600'000 + 777;
    int wakeUps = 0;
    for (;;) {
        const std::int64_t due = std::min(engine.nextBoundaryTimerDue(), engine.nextStopwatchDue());
        if (due >= end) break;
        clock.setTick(std::max(due, clock.tickMs()));
        engine.tickBoundaries();
        engine.tickStopwatch();
        ++wakeUps;
    }
    clock.setTick(end);
    const SessionSummary s = engine.finishSession();
    const SessionPrice p = priceSession(table, clock.zone(), s.startUtcMs, s.endUtcMs);
    EXPECT_EQ(s.pulses, p.pulses);
    EXPECT_EQ(s.sum, p.sum);
    EXPECT_LE(wakeUps, 4 * 3600 + 4 * 60 + 2);
}

// A random tariff: rows with a few ranges, gaps and overlaps, now and then a
// pulse length of 0, pulses of 1 s to 3 min.
std::string randomTariff(std::mt19937& rng) {
    std::string text;
    for (int row = 0; row < 7; ++row) {
        const int n = static_cast<int>(rng() % 5);
        if (rng() % 10 == 0) {
            text += "nimic\r\n";
            continue;
        }
        for (int k = 0; k < n; ++k) {
            int a = static_cast<int>(rng() % 24), b = static_cast<int>(rng() % 24);
            if (a > b && rng() % 4 != 0) std::swap(a, b);
            const int pulse = rng() % 12 == 0 ? 0 : 1 + static_cast<int>(rng() % 180);
            const int price = static_cast<int>(rng() % 1000);
            char rec[32];
            std::snprintf(rec, sizeof rec, "|%02d-%02d-%03d%5d", a, b, pulse, price);
            text += rec;
        }
        text += "\r\n";
    }
    return text;
}

// Sessions anywhere in two years of a zone with summer time, a third of them
// around a clock change: the live engine on its ticks, the catch-up walk of a
// session noticed at its end and the price walk bill the same pulses, and the
// session lasts its real length.
TEST(CostEngineProperty, TheLiveEngineChargesExactlyWhatThePriceWalkDoes) {
    const test::BucharestZone zone;
    const std::int64_t changes[] = {
        LocalDateTime::fromDate(2025, 3, 30, 1).epochMs(),
        LocalDateTime::fromDate(2025, 10, 26, 1).epochMs(),
        LocalDateTime::fromDate(2026, 3, 29, 1).epochMs(),
        LocalDateTime::fromDate(2026, 10, 25, 1).epochMs(),
    };
    std::mt19937 rng(20260302);
    for (int round = 0; round < 400; ++round) {
        // Start anywhere in two years, holidays and midnights included.
        const std::int64_t startUtc =
            rng() % 3 == 0
                ? changes[rng() % 4] - 6 * 3'600'000 + static_cast<std::int64_t>(rng() % 43'200'000)
                : LocalDateTime::fromDate(2025, 1, 1).epochMs() +
                      static_cast<std::int64_t>(rng() % (730ULL * 86'400'000));
        test::FakeClock clock(LocalDateTime{}, static_cast<std::int64_t>(rng() % 4'000'000'000ULL),
                              zone);
        clock.setUtc(startUtc);
        TariffTable table;
        const std::string text = randomTariff(rng);
        applyTariff(parseTariff(text, true, clock.localNow()), table);
        SessionFlags flags;
        flags.lineConnected = true;
        flags.sessionRunning = true;
        test::FakeCostEvents events;
        test::FakeDialHangUp dial;
        CostEngine engine(clock, table, flags, events, dial);

        const std::int64_t connected =
            rng() % 3 == 0 ? startUtc : startUtc - static_cast<std::int64_t>(rng() % 900'000);
        engine.startSession(connected);
        const std::int64_t end =
            clock.tickMs() + 1 + static_cast<std::int64_t>(rng() % (8 * 3'600'000));
        for (;;) {
            // Irregular ticks: mostly prompt, some a little late, a few very late.
            const auto kind = rng() % 20;
            const std::int64_t step = kind < 14   ? 1 + rng() % 2'000
                                      : kind < 19 ? 1 + rng() % 90'000
                                                  : 1 + rng() % 3'000'000;
            if (clock.tickMs() + static_cast<std::int64_t>(step) >= end) break;
            clock.advance(static_cast<std::int64_t>(step));
            engine.tickBoundaries();
            if (rng() % 2 == 0) engine.tickStopwatch();
        }
        clock.setTick(end);
        const SessionSummary s = engine.finishSession();
        const SessionPrice p = priceSession(table, zone, connected, s.endUtcMs);
        ASSERT_EQ(s.pulses, p.pulses) << "round " << round << "\n" << text;
        ASSERT_EQ(s.sum, p.sum) << "round " << round << "\n" << text;
        ASSERT_EQ(events.charged.size(), static_cast<std::size_t>(p.pulses));
        // The line's own start and duration, whole seconds, price to its sum:
        // its length is the clock's, or a second more for a pulse the call
        // began within the clock's last second.
        const std::int64_t lineStart = connected - connected % 1000;
        const std::int64_t clockSeconds = (s.endUtcMs - lineStart) / 1000;
        ASSERT_GE(s.seconds, clockSeconds) << round;
        ASSERT_LE(s.seconds, clockSeconds + 1) << round;
        const SessionPrice line =
            priceSession(table, zone, lineStart, lineStart + s.seconds * 1000);
        ASSERT_EQ(line.pulses, p.pulses) << "round " << round << "\n" << text;
        ASSERT_EQ(line.sum, p.sum) << "round " << round << "\n" << text;

        // The same call noticed only at its end: the catch-up walk pays the
        // pulse that begins at that very moment too.
        CostEngine late(clock, table, flags, events, dial);
        late.startSession(connected);
        const SessionPrice upToNow = priceSession(table, zone, connected, s.endUtcMs + 1);
        ASSERT_EQ(late.pulses(), upToNow.pulses) << "round " << round << "\n" << text;
        ASSERT_EQ(late.sessionSum(), upToNow.sum) << "round " << round << "\n" << text;
    }
}

}  // namespace
}  // namespace zelvori
