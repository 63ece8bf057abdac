#include <gtest/gtest.h>

#include <vector>

#include "BucharestZone.h"
#include "tariff/PulseWalk.h"
#include "tariff/TariffFile.h"

namespace zelvori {
namespace {

TariffTable table(std::string_view text, bool euro = true) {
    TariffTable t;
    applyTariff(parseTariff(text, euro, LocalDateTime::fromDate(2026, 1, 1)), t);
    return t;
}

std::string week(std::string_view line) {
    std::string s;
    for (int i = 0; i < 7; ++i) s += std::string(line) + "\r\n";
    return s;
}

std::int64_t ms(int y, int m, int d, int hh, int mm, int ss) {
    return LocalDateTime::fromDate(y, m, d, hh, mm, ss).epochMs();
}

const TariffTable kAsi = table(week("|00-07-060   50|08-19-060  139|20-23-060   70"));

TEST(PulseWalk, EachPulseIsPaidAtThePriceInForceAtItsStart) {
    std::vector<PulseStep> seen;
    const auto p =
        priceSession(kAsi, utcZone(), ms(2026, 3, 2, 7, 58, 30), ms(2026, 3, 2, 8, 2, 10),
                     [&](const PulseStep& s) { seen.push_back(s); });
    EXPECT_EQ(p.pulses, 4);
    EXPECT_DOUBLE_EQ(p.sum, 0.005 + 0.005 + 0.0139 + 0.0139);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].startMs, ms(2026, 3, 2, 7, 59, 30));
    EXPECT_EQ(seen[1].interval, (IntervalRef{2, 1}));
    EXPECT_EQ(seen[2].interval, (IntervalRef{2, 2}));  // 08:00:30 is in the dear interval
}

TEST(PulseWalk, EveryPulseBegunBeforeTheEndAndAtLeastOne) {
    const std::int64_t from = ms(2026, 3, 2, 10, 0, 0);
    const struct {
        std::int64_t length;
        std::int64_t pulses;
    } cases[] = {{0, 1}, {1, 1}, {59'999, 1}, {60'000, 1}, {60'001, 2}, {3'600'000, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(priceSession(kAsi, utcZone(), from, from + c.length).pulses, c.pulses)
            << c.length;
    }
}

TEST(PulseWalk, HolidaysArePricedOnTheSundayRow) {
    const TariffTable t = table("|00-23-060  100\r\n" + week("|00-23-060  900").substr(0, 17 * 6));
    // 25 December 2006 is a Monday.
    const auto p =
        priceSession(t, utcZone(), ms(2006, 12, 25, 12, 0, 0), ms(2006, 12, 25, 12, 10, 0));
    EXPECT_EQ(p.pulses, 10);
    EXPECT_NEAR(p.sum, 0.1, 1e-12);
}

TEST(PulseWalk, UncoveredHoursAndZeroPulsesAreSkippedToTheNextWholeHour) {
    // 08 has a zero pulse with a price, 09 has nothing, 10-23 is charged.
    const TariffTable t = table(week("|08-08-000  500|10-23-060  100"));
    std::vector<PulseStep> seen;
    const auto p =
        priceSession(t, utcZone(), ms(2026, 3, 2, 7, 30, 0) + 123, ms(2026, 3, 2, 10, 1, 30),
                     [&](const PulseStep& s) { seen.push_back(s); });
    ASSERT_EQ(p.pulses, 2);
    EXPECT_EQ(seen[0].startMs, ms(2026, 3, 2, 10, 0, 0));
    EXPECT_EQ(seen[1].startMs, ms(2026, 3, 2, 10, 1, 0));
    EXPECT_DOUBLE_EQ(p.sum, 0.02);

    // A table with nothing in it prices a day-long session at nothing, and ends.
    const TariffTable empty;
    EXPECT_EQ(
        priceSession(empty, utcZone(), ms(2026, 3, 2, 0, 0, 0), ms(2026, 3, 3, 0, 0, 0)).pulses, 0);
}

TEST(PulseWalk, PulsesRunOnAcrossMidnightIntoTheNextDaysRow) {
    const TariffTable t = table("|00-23-030  100\r\n" + week("|00-23-060  300").substr(0, 17 * 6));
    // Saturday 23:59:00 to Sunday 00:01:00: one Saturday pulse, then 30 s Sunday pulses.
    const auto p = priceSession(t, utcZone(), ms(2026, 3, 7, 23, 59, 0), ms(2026, 3, 8, 0, 1, 0));
    EXPECT_EQ(p.pulses, 1 + 2);
    EXPECT_NEAR(p.sum, 0.03 + 0.02, 1e-12);
}

// The operator's meter runs on real time while the clock on the wall is set
// forward in March and back in October. One-minute pulses; the hour from
// 03:00 costs 5, every other hour 1, so the price shows which wall-clock hour
// each pulse began in.
TEST(PulseWalk, SummerTimeChangesBillTheRealLengthAtTheWallClocksPrices) {
    const test::BucharestZone zone;
    const TariffTable t = table(week("|00-02-060  100|03-03-060  500|04-23-060  100"));
    using Kind = TimeZone::Instants::Kind;
    const auto at = [&](int m, int d, int hh, int mm, bool secondPass = false) {
        const auto i = zone.instantsOf(LocalDateTime::fromDate(2026, m, d, hh, mm, 0));
        EXPECT_NE(i.kind, Kind::Gap);
        return secondPass ? i.later : i.earlier;
    };
    const struct {
        const char* what;
        std::int64_t from, to;
        std::int64_t pulses;
        double sum;
    } cases[] = {
        // 02:50 to 04:10 on the last Sunday of March: 03:00 never comes.
        {"spring 02:50-04:10", at(3, 29, 2, 50), at(3, 29, 4, 10), 20, 0.20},
        // The same readings in October: the hour from 03:00 passes twice.
        {"autumn 02:50-04:10", at(10, 25, 2, 50), at(10, 25, 4, 10), 140, 0.20 + 120 * 0.05},
        // Half an hour that ends at an earlier reading than it began.
        {"autumn 03:45-03:15", at(10, 25, 3, 45), at(10, 25, 3, 15, true), 30, 30 * 0.05},
        {"spring day", at(3, 29, 0, 0), at(3, 30, 0, 0), 1380, 1380 * 0.01},
        {"autumn day", at(10, 25, 0, 0), at(10, 26, 0, 0), 1500, 1380 * 0.01 + 120 * 0.05},
    };
    for (const auto& c : cases) {
        const SessionPrice p = priceSession(t, zone, c.from, c.to);
        EXPECT_EQ(p.pulses, c.pulses) << c.what;
        EXPECT_NEAR(p.sum, c.sum, 1e-9) << c.what;
    }
}

TEST(PulseWalk, AnHourWithoutPulsesIsSkippedOnRealTimeAcrossTheSpringGap) {
    const test::BucharestZone zone;
    const TariffTable t = table(week("|04-23-060  100"));
    const std::int64_t from = zone.instantsOf(LocalDateTime::fromDate(2026, 3, 29, 2, 30)).earlier;
    std::vector<PulseStep> seen;
    const auto p = priceSession(t, zone, from, from + 45 * 60'000,
                                [&](const PulseStep& s) { seen.push_back(s); });
    // 02:30 has no slot; the next whole hour comes 30 real minutes later and
    // reads 04:00, where the pulses begin.
    ASSERT_EQ(p.pulses, 15);
    EXPECT_EQ(seen[0].startMs, from + 30 * 60'000);
    EXPECT_EQ(seen[0].local.dateTimeText(), "29.03.2026 04:00:00");
}

// A zone that moves its clock by 30 minutes in the middle of an hour (as
// some zones did in their history), twice a day: the runs must notice.
class HalfHourJumpZone final : public TimeZone {
public:
    std::int64_t offsetMsAt(std::int64_t utcMs) const override {
        const std::int64_t intoDay = ((utcMs % 86'400'000) + 86'400'000) % 86'400'000;
        return intoDay >= 10 * 3'600'000 + 1'234'567 && intoDay < 22 * 3'600'000 + 1'800'000
                   ? 5'400'000
                   : 3'600'000;
    }
};

TEST(PulseWalk, RunsGiveTheVerySamePriceAsThePulseByPulseWalk) {
    const TariffTable tariffs[] = {
        kAsi,
        table(week("|00-09-120   90|10-23-120  110")),
        table(week("|00-06-030   35|07-18-030   75|19-23-030   40")),
        // Holes, a zero pulse, a pulse that does not divide the hour.
        table(week("|02-05-000   10|06-11-047   33|14-23-013    7")),
        table("|00-23-060  100\r\n" + week("|08-19-060  900").substr(0, 17 * 6), false),
    };
    const test::BucharestZone bucharest;
    const HalfHourJumpZone jumpy;
    const TimeZone* zones[] = {&utcZone(), &bucharest, &jumpy};
    std::uint64_t seed = 12345;
    const auto next = [&seed](std::uint64_t bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % bound;
    };
    // Around the autumn and spring changes of 2026, Christmas and an ordinary week.
    const std::int64_t bases[] = {ms(2026, 10, 24, 20, 0, 0), ms(2026, 3, 28, 20, 0, 0),
                                  ms(2026, 12, 24, 18, 0, 0), ms(2026, 5, 4, 0, 0, 0)};
    int checked = 0;
    for (const TimeZone* zone : zones) {
        for (const auto& t : tariffs) {
            for (int i = 0; i < 300; ++i) {
                const std::int64_t from = bases[next(4)] +
                                          static_cast<std::int64_t>(next(2 * 86'400)) * 1000 +
                                          (i % 3 == 0 ? static_cast<std::int64_t>(next(1000)) : 0);
                const std::int64_t to =
                    from + (i % 7 == 0 ? 0 : static_cast<std::int64_t>(next(10 * 3'600'000)));
                const SessionPrice walked = priceSession(t, *zone, from, to);
                const SessionPrice inRuns = priceSessionInRuns(t, *zone, from, to);
                ASSERT_EQ(inRuns.pulses, walked.pulses) << from << " " << to;
                ASSERT_EQ(inRuns.sum, walked.sum) << from << " " << to;  // the same double
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 3 * 5 * 300);
}

}  // namespace
}  // namespace zelvori
