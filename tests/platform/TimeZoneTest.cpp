/*
 * Checks the conversions between wall clock readings and instants, counted in milliseconds of UTC.
 * The machine's own zone is compared with the rule-based BucharestZone, which then serves for the
 * days when clocks change. The last test reads and writes ISO texts, where the offset decides
 * which instant is meant.
 */
#include <gtest/gtest.h>

#include "BucharestZone.h"
#include "ScopedTimeZone.h"
#include "platform/IsoInstant.h"
#include "platform/SystemTimeZone.h"

namespace zelvori {
namespace {

using Kind = TimeZone::Instants::Kind;

// Takes the fields as a UTC reading: epochMs applies no zone, so the expected values do not depend
// on the zones under test.
std::int64_t utc(int y, int m, int d, int hh, int mm, int ss = 0) {
    return LocalDateTime::fromDate(y, m, d, hh, mm, ss).epochMs();
}

TEST(TimeZone, TheMachinesZoneReadsLikeTheRulesTheTestsUse) {
    // The zone must be set before SystemTimeZone is built and stay set while it is asked.
    const test::ScopedTimeZone tz(test::ScopedTimeZone::kBucharest);
    const SystemTimeZone system;
    const test::BucharestZone rules;
    // Steps of ten minutes over three years make 157,680 comparisons and take in the spring and
    // autumn changes of each year.
    for (std::int64_t t = utc(2025, 1, 1, 0, 0); t < utc(2028, 1, 1, 0, 0); t += 600'000) {
        ASSERT_EQ(system.offsetMsAt(t), rules.offsetMsAt(t)) << t;
    }
}

TEST(TimeZone, AWallClockReadingNamesOneTwoOrNoInstants) {
    const test::BucharestZone zone;
    const struct {
        LocalDateTime local;
        Kind kind;
        std::int64_t earlier, later;
    } cases[] = {
        {LocalDateTime::fromDate(2026, 3, 29, 2, 59, 59), Kind::Unique, utc(2026, 3, 29, 0, 59, 59),
         utc(2026, 3, 29, 0, 59, 59)},
        // Skipped: the same reading at the winter offset lands past the gap.
        {LocalDateTime::fromDate(2026, 3, 29, 3, 30), Kind::Gap, utc(2026, 3, 29, 1, 30),
         utc(2026, 3, 29, 1, 30)},
        {LocalDateTime::fromDate(2026, 3, 29, 4, 0), Kind::Unique, utc(2026, 3, 29, 1, 0),
         utc(2026, 3, 29, 1, 0)},
        {LocalDateTime::fromDate(2026, 10, 25, 3, 0), Kind::Ambiguous, utc(2026, 10, 25, 0, 0),
         utc(2026, 10, 25, 1, 0)},
        {LocalDateTime::fromDate(2026, 10, 25, 3, 59, 59), Kind::Ambiguous,
         utc(2026, 10, 25, 0, 59, 59), utc(2026, 10, 25, 1, 59, 59)},
        {LocalDateTime::fromDate(2026, 10, 25, 4, 0), Kind::Unique, utc(2026, 10, 25, 2, 0),
         utc(2026, 10, 25, 2, 0)},
    };
    for (const auto& c : cases) {
        // In March the clock jumps from 3:00 to 4:00 at 01:00 UTC, so 3:30 never shows; at the
        // winter offset of two hours it maps to 01:30 UTC, which reads as 4:30. In October the
        // hour from 3:00 repeats, first at three hours' offset and then at two, so the two
        // instants lie an hour apart.
        const auto i = zone.instantsOf(c.local);
        EXPECT_EQ(i.kind, c.kind) << c.local.dateTimeText();
        EXPECT_EQ(i.earlier, c.earlier) << c.local.dateTimeText();
        EXPECT_EQ(i.later, c.later) << c.local.dateTimeText();
    }
    // A stored reading of the repeated hour goes to the pass nearer the hint.
    const LocalDateTime repeated = LocalDateTime::fromDate(2026, 10, 25, 3, 30);
    // The hint 00:40 is 10 minutes from the first pass at 00:30 and 50 from the second at 01:30.
    EXPECT_EQ(zone.instantNear(repeated, utc(2026, 10, 25, 0, 40)), utc(2026, 10, 25, 0, 30));
    EXPECT_EQ(zone.instantNear(repeated, utc(2026, 10, 25, 1, 40)), utc(2026, 10, 25, 1, 30));
    // The first moment the clock shows a reading or a later one.
    EXPECT_EQ(zone.firstInstantReading(repeated), utc(2026, 10, 25, 0, 30));
    // For a skipped reading this is the jump itself, 01:00 UTC, when the clock first shows 4:00,
    // and not the 01:30 that instantsOf gives.
    EXPECT_EQ(zone.firstInstantReading(LocalDateTime::fromDate(2026, 3, 29, 3, 30)),
              utc(2026, 3, 29, 1, 0));
}

// The offset is subtracted: 03:15 at +03:00 is 00:15 UTC, and 00:00 at -05:30 is 05:30 UTC. Dates
// that do not exist, years before 1970 or from 2100 on, and trailing characters give no instant.
TEST(IsoInstant, NamesAnInstantByItsOffset) {
    const struct {
        const char* text;
        std::optional<std::int64_t> instant;
    } cases[] = {
        {"2026-10-25T03:15:00+03:00", utc(2026, 10, 25, 0, 15)},
        {"2026-10-25T03:15:00+02:00", utc(2026, 10, 25, 1, 15)},
        {"2026-10-25T03:15+0200", utc(2026, 10, 25, 1, 15)},
        {"2026-10-25t01:15:00Z", utc(2026, 10, 25, 1, 15)},
        {"2026-01-01T00:00:00-05:30", utc(2026, 1, 1, 5, 30)},
        {"2026-10-25T03:15:00", std::nullopt},  // no offset: no instant
        {"2026-10-25 03:15:00+03:00", std::nullopt},
        {"2026-02-29T03:15:00+03:00", std::nullopt},
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"2100-01-01T00:00:00Z", std::nullopt},
        {"26-10-25T03:15:00+03:00", std::nullopt},
        {"2026-10-25T03:15:00+03:00x", std::nullopt},
        {"2026-10-25T03:15:00+15:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIsoInstant(c.text), c.instant) << c.text;

    const test::BucharestZone zone;
    // Both texts show 03:15 and differ in the offset alone, which is what lets a reader tell the
    // two passes of the repeated hour apart.
    EXPECT_EQ(isoInstantText(zone, utc(2026, 10, 25, 1, 15)), "2026-10-25T03:15:00+02:00");
    EXPECT_EQ(isoInstantText(zone, utc(2026, 10, 25, 0, 15)), "2026-10-25T03:15:00+03:00");
}

}  // namespace
}  // namespace zelvori
