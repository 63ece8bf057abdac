#include <gtest/gtest.h>

#include <vector>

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
    const auto p = priceSession(kAsi, ms(2026, 3, 2, 7, 58, 30), ms(2026, 3, 2, 8, 2, 10),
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
        EXPECT_EQ(priceSession(kAsi, from, from + c.length).pulses, c.pulses) << c.length;
    }
}

TEST(PulseWalk, HolidaysArePricedOnTheSundayRow) {
    const TariffTable t = table("|00-23-060  100\r\n" + week("|00-23-060  900").substr(0, 17 * 6));
    // 25 December 2006 is a Monday.
    const auto p = priceSession(t, ms(2006, 12, 25, 12, 0, 0), ms(2006, 12, 25, 12, 10, 0));
    EXPECT_EQ(p.pulses, 10);
    EXPECT_NEAR(p.sum, 0.1, 1e-12);
}

TEST(PulseWalk, UncoveredHoursAndZeroPulsesAreSkippedToTheNextWholeHour) {
    // 08 has a zero pulse with a price, 09 has nothing, 10-23 is charged.
    const TariffTable t = table(week("|08-08-000  500|10-23-060  100"));
    std::vector<PulseStep> seen;
    const auto p = priceSession(t, ms(2026, 3, 2, 7, 30, 0) + 123, ms(2026, 3, 2, 10, 1, 30),
                                [&](const PulseStep& s) { seen.push_back(s); });
    ASSERT_EQ(p.pulses, 2);
    EXPECT_EQ(seen[0].startMs, ms(2026, 3, 2, 10, 0, 0));
    EXPECT_EQ(seen[1].startMs, ms(2026, 3, 2, 10, 1, 0));
    EXPECT_DOUBLE_EQ(p.sum, 0.02);

    // A table with nothing in it prices a day-long session at nothing, and ends.
    const TariffTable empty;
    EXPECT_EQ(priceSession(empty, ms(2026, 3, 2, 0, 0, 0), ms(2026, 3, 3, 0, 0, 0)).pulses, 0);
}

TEST(PulseWalk, PulsesRunOnAcrossMidnightIntoTheNextDaysRow) {
    const TariffTable t = table("|00-23-030  100\r\n" + week("|00-23-060  300").substr(0, 17 * 6));
    // Saturday 23:59:00 to Sunday 00:01:00: one Saturday pulse, then 30 s Sunday pulses.
    const auto p = priceSession(t, ms(2026, 3, 7, 23, 59, 0), ms(2026, 3, 8, 0, 1, 0));
    EXPECT_EQ(p.pulses, 1 + 2);
    EXPECT_NEAR(p.sum, 0.03 + 0.02, 1e-12);
}

}  // namespace
}  // namespace zelvori
