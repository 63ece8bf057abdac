/*
 * Checks how a moment is mapped to a row and a slot of the tariff table: a Sunday or a holiday
 * picks row 1, the other days rows 2 to 7, and the hour then picks the slot. interval_at answers
 * from the table alone, while findIntervalInForce updates a reference that the caller carries from
 * call to call, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include "tariff/Holidays.h"
#include "tariff/Intervals.h"
#include "tariff/TariffFile.h"

namespace zelvori {
namespace {

// The fixed load date keeps the result independent of the day the tests run, and the fresh table
// has no older counts to keep.
TariffTable table(std::string_view text) {
    TariffTable t;
    applyTariff(parseTariff(text, true, LocalDateTime::fromDate(2005, 1, 10)), t);
    return t;
}

LocalDateTime at(int y, int m, int d, int hh, int mm = 0) {
    return LocalDateTime::fromDate(y, m, d, hh, mm, 0);
}

TEST(Holidays, FixedDatesOfEveryYear) {
    const struct {
        int d, m;
        bool holiday;
    } cases[] = {{1, 1, true},   {2, 1, true},    {3, 1, false},   {1, 5, true},
                 {2, 5, false},  {1, 12, true},   {24, 12, false}, {25, 12, true},
                 {26, 12, true}, {27, 12, false}, {30, 11, false}};
    for (const auto& c : cases) {
        for (int year : {2004, 2005, 2026}) {
            EXPECT_EQ(sarbatoare(LocalDateTime::fromDate(year, c.m, c.d, 23, 59, 59)), c.holiday)
                << c.d << "." << c.m << "." << year;
        }
    }
    EXPECT_TRUE(sarbatoare("25.12.2005 13:00:00"));
    EXPECT_FALSE(sarbatoare("24.12.2005"));
    EXPECT_FALSE(sarbatoare("nu e data"));
}

// Every day: 00-07 cheap, 07-23 dear (hour 7 in both; the second wins).
const char* kEveryDay =
    "|00-07-060  100|07-23-060  200\r\n|00-07-060  100|07-23-060  200\r\n"
    "|00-07-060  100|07-23-060  200\r\n|00-07-060  100|07-23-060  200\r\n"
    "|00-07-060  100|07-23-060  200\r\n|00-07-060  100|07-23-060  200\r\n"
    "|00-07-060  100|07-22-060  200\r\n";

TEST(Intervals, TheLastMatchingSlotWins) {
    const TariffTable t = table(kEveryDay);
    // Hour 7 lies in both 00-07 and 07-23, because an end hour counts up to its last minute.
    EXPECT_EQ(interval_at(t, at(2005, 3, 1, 7)), (IntervalRef{3, 2}));  // Tuesday
    EXPECT_EQ(interval_at(t, at(2005, 3, 1, 6, 59)), (IntervalRef{3, 1}));
    EXPECT_EQ(interval_at(t, at(2005, 3, 1, 23, 59)), (IntervalRef{3, 2}));
}

TEST(Intervals, HolidaysTakeTheSundayRowWhateverTheirWeekday) {
    const TariffTable t = table(kEveryDay);
    EXPECT_EQ(dayRow(at(2005, 12, 1, 12)), 1);   // a Thursday
    EXPECT_EQ(dayRow(at(2005, 12, 24, 12)), 7);  // a Saturday, not a holiday
    EXPECT_EQ(dayRow(at(2004, 5, 1, 12)), 1);    // a holiday on a Saturday
    // A plain Monday would give row 2 with the same slot, so the row number alone shows the
    // holiday rule.
    EXPECT_EQ(interval_at(t, at(2006, 12, 25, 23, 30)), (IntervalRef{1, 2}));  // a Monday
}

TEST(Intervals, CheckintervalKeepsTheEarlierSlotWhenNoneCovers) {
    const TariffTable t = table(kEveryDay);
    IntervalRef current;
    // The row is set to 7 even though no slot covers the hour; only the slot number stays as it
    // was.
    findIntervalInForce(t, at(2005, 3, 5, 23), current);  // Saturday 23:00: slots end at 22
    EXPECT_EQ(current, (IntervalRef{7, 0}));              // nothing found yet
    findIntervalInForce(t, at(2005, 3, 5, 21), current);
    EXPECT_EQ(current, (IntervalRef{7, 2}));
    findIntervalInForce(t, at(2005, 3, 5, 23), current);
    EXPECT_EQ(current, (IntervalRef{7, 2}));
    // Without a carried reference the same moment gives slot 0.
    EXPECT_EQ(interval_at(t, at(2005, 3, 5, 23)), (IntervalRef{7, 0}));

    const TariffTable emptyMonday = table("|00-23-060  1\r\n\r\n");
    findIntervalInForce(emptyMonday, at(2005, 3, 6, 10), current);  // Sunday
    EXPECT_EQ(current, (IntervalRef{1, 1}));
    findIntervalInForce(emptyMonday, at(2005, 3, 7, 10), current);  // Monday: no slots
    // The row follows the day while slot 1 is carried over from Sunday, so such a reference does
    // not prove that its row has that slot.
    EXPECT_EQ(current, (IntervalRef{2, 1}));
    EXPECT_FALSE(interval_at(emptyMonday, at(2005, 3, 7, 10)).found());
}

}  // namespace
}  // namespace zelvori
