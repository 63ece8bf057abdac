/*
 * Checks calendar arithmetic, weekday numbers and the reading and writing of dates as text. Values
 * are built by fromDate, fromEpochMs or parse and compared mostly through their text form, so a
 * wrong carry shows as a wrong date.
 */
#include <gtest/gtest.h>

#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

TEST(LocalDateTime, WeekdayRowsStartOnSunday) {
    EXPECT_EQ(LocalDateTime::fromDate(2026, 12, 13).weekday(), 1);  // Sunday
    EXPECT_EQ(LocalDateTime::fromDate(2026, 12, 14).weekday(), 2);  // Monday
    EXPECT_EQ(LocalDateTime::fromDate(2005, 5, 14).weekday(), 7);   // Saturday
    EXPECT_EQ(LocalDateTime::fromDate(1970, 1, 1).weekday(), 5);    // Thursday
    // fromDate takes a day before 1970, though parse refuses such years.
    EXPECT_EQ(LocalDateTime::fromDate(1969, 12, 28).weekday(), 1);  // before the epoch
}

TEST(LocalDateTime, ArithmeticCrossesMonthsYearsAndLeapDays) {
    const auto t = LocalDateTime::fromDate(2024, 2, 28, 23, 59, 59);
    EXPECT_EQ(t.addSeconds(1).dateTimeText(), "29.02.2024 00:00:00");
    // 2024 is a leap year: 28 February plus two days passes the 29th and lands on 1 March.
    EXPECT_EQ(t.addDays(2).dateText(), "01.03.2024");
    EXPECT_EQ(LocalDateTime::fromDate(2026, 12, 31, 23, 0, 0).addSeconds(3600).dateTimeText(),
              "01.01.2027 00:00:00");
    const auto round = LocalDateTime::fromEpochMs(t.epochMs());
    EXPECT_EQ(round, t);
    // One millisecond before the epoch belongs to the second before it; rounding toward zero would
    // give 01.01.1970 00:00:00.
    EXPECT_EQ(LocalDateTime::fromEpochMs(-1).dateTimeText(), "31.12.1969 23:59:59");
}

TEST(LocalDateTime, ParsesTheProgramsDateForms) {
    EXPECT_EQ(LocalDateTime::parse("14.05.2005 08:03:09")->dateTimeText(), "14.05.2005 08:03:09");
    EXPECT_EQ(LocalDateTime::parse("1.2.2005")->dateText(), "01.02.2005");
    // Seconds may be left out and count as zero, but an hour without minutes is refused below.
    EXPECT_EQ(LocalDateTime::parse("31.12.2005 23:59")->dateTimeText(), "31.12.2005 23:59:00");
    for (const char* bad :
         {"", "31.02.2005", "05/31/2005", "1.1", "01.01.2005 25:00:00", "01.01.2005 10",
          "01.01.2005x", "aa.bb.cccc", "01.01.2005 10:00:00:00"}) {
        EXPECT_FALSE(LocalDateTime::parse(bad).has_value()) << bad;
    }
}

TEST(LocalDateTime, YearsFrom1970To2099Only) {
    EXPECT_EQ(LocalDateTime::parse("01.01.1970 00:00:00")->dateTimeText(), "01.01.1970 00:00:00");
    EXPECT_EQ(LocalDateTime::parse("31.12.2099 23:59:59")->dateTimeText(), "31.12.2099 23:59:59");
    // A two-digit year is refused, not completed to a century.
    for (const char* bad : {"01.01.0000", "01.01.99999", "31.12.1969 23:59:59", "01.01.2100",
                            "01.01.05", "01.01.0001"}) {
        EXPECT_FALSE(LocalDateTime::parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace zelvori
