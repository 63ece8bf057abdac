#include <gtest/gtest.h>

#include <random>

#include "BucharestZone.h"
#include "billing/MonthForecast.h"
#include "common/MonthNames.h"

namespace zelvori {
namespace {

using T = LocalDateTime;

BillingPeriod periodOf(const char* month, int year, int billingDay) {
    return billingPeriodOf({month, year}, billingDay);
}

ForecastSession at(const T& start, double amount) {
    return {start, amount};
}

// --- The billing period -------------------------------------------------

TEST(BillingPeriod, FollowsTheBillingDayAndTheMonthsLengths) {
    struct Case {
        const char* month;
        int year;
        int billingDay;
        const char* first;
        const char* last;
    } cases[] = {
        {"Mai", 2027, 1, "01.05.2027", "31.05.2027"},
        // Up to day 21 the month change follows the calendar, and so do the files.
        {"Mai", 2027, 15, "01.05.2027", "31.05.2027"},
        {"Martie", 2027, 25, "25.02.2027", "24.03.2027"},
        {"Ianuarie", 2027, 28, "28.12.2026", "27.01.2027"},
        {"Februarie", 2027, 1, "01.02.2027", "28.02.2027"},
        {"Februarie", 2028, 1, "01.02.2028", "29.02.2028"},
        {"Februarie", 2027, 30, "30.01.2027", "28.02.2027"},
        {"Martie", 2027, 30, "01.03.2027", "29.03.2027"},  // February has no 30th
        {"Martie", 2028, 29, "29.02.2028", "28.03.2028"},
        {"Mai", 2027, 31, "01.05.2027", "30.05.2027"},
        {"Octombrie", 2027, 1, "01.10.2027", "31.10.2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + " " + std::to_string(c.year) + " day " +
                     std::to_string(c.billingDay));
        const BillingPeriod p = periodOf(c.month, c.year, c.billingDay);
        EXPECT_EQ(p.firstDay.dateText(), c.first);
        EXPECT_EQ(p.lastDay.dateText(), c.last);
    }
}

// Every day lies in the period of the billing month it is filed under, and
// one month's period ends the day before the next one's begins.
TEST(BillingPeriod, TheDaysOfEveryBillingDayTileTheCalendar) {
    for (int billingDay = 1; billingDay <= 31; ++billingDay) {
        SCOPED_TRACE(billingDay);
        BillingMonth previous;
        BillingPeriod previousPeriod;
        for (T day = T::fromDate(2027, 1, 1); day <= T::fromDate(2028, 12, 31);
             day = day.addDays(1)) {
            const BillingMonth month = billingMonthOf(day, billingDay);
            const BillingPeriod p = billingPeriodOf(month, billingDay);
            ASSERT_LE(p.firstDay, day) << day.dateText();
            ASSERT_GE(p.lastDay, day) << day.dateText();
            if (!previous.name.empty() && !(month == previous)) {
                ASSERT_EQ(previousPeriod.lastDay.addDays(1), p.firstDay) << day.dateText();
            }
            previous = month;
            previousPeriod = p;
        }
    }
}

// --- A month whose days are all past ------------------------------------

TEST(MonthForecast, AMonthWhoseDaysAreAllPastIsItsTotal) {
    test::BucharestZone bucharest;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        const int billingDay = pick(1, 31);
        const BillingMonth month{getluna(pick(1, 12)), pick(1990, 2090)};
        const BillingPeriod period = billingPeriodOf(month, billingDay);
        std::vector<ForecastSession> sessions;
        double total = 0.0;
        const int count = pick(0, 400);
        for (int i = 0; i < count; ++i) {
            const double amount = pick(0, 60000) / 10000.0;
            total += amount;
            if (pick(0, 19) == 0) {
                sessions.push_back({std::nullopt, amount});  // a line with a damaged date
                continue;
            }
            const T start =
                period.firstDay.addDays(pick(0, period.days() - 1)).addSeconds(pick(0, 86399));
            sessions.push_back(at(start, amount));
        }
        const T now = period.lastDay.addDays(pick(1, 40)).addSeconds(pick(0, 86399));
        const MonthForecast f =
            forecastMonth(sessions, period, now, pick(0, 1) ? &bucharest : nullptr);
        ASSERT_TRUE(f.available());
        EXPECT_EQ(f.method, ForecastMethod::Closed);
        EXPECT_EQ(f.expected, total);
        EXPECT_EQ(f.low, total);
        EXPECT_EQ(f.high, total);
        EXPECT_EQ(f.daysElapsed, period.days());
        EXPECT_EQ(f.daysLeft, 0);
    }
}

// --- Constant spending --------------------------------------------------

// Every day costs the same, in one session or in three; whenever it is asked,
// the forecast is the whole month at that cost, with no range.
TEST(MonthForecast, ConstantDailySpendingForecastsTheLinearTotal) {
    test::BucharestZone bucharest;
    struct Case {
        const char* month;
        int year;
        int billingDay;
        int dayOfPeriod;  // today, counted from 0
        int hour, minute;
        std::vector<int> sessionHours;
        ForecastMethod method;
        const TimeZone* zone;
    } cases[] = {
        {"Mai", 2027, 1, 5, 8, 0, {10}, ForecastMethod::ByDay, nullptr},
        {"Mai", 2027, 1, 5, 15, 0, {10}, ForecastMethod::ByDay, nullptr},
        {"Mai", 2027, 15, 3, 10, 30, {10}, ForecastMethod::ByDay, nullptr},
        {"Februarie", 2028, 1, 10, 23, 59, {10}, ForecastMethod::ByDay, nullptr},
        {"Martie", 2027, 25, 20, 16, 0, {10}, ForecastMethod::ByDay, nullptr},       // 20 sessions
        {"Martie", 2027, 1, 13, 0, 0, {9, 13, 20}, ForecastMethod::ByDay, nullptr},  // 13 days
        {"Martie", 2027, 1, 14, 0, 0, {9, 13, 20}, ForecastMethod::ByWeekdayHour, nullptr},
        {"Martie", 2027, 25, 20, 12, 30, {9, 13, 20}, ForecastMethod::ByWeekdayHour, nullptr},
        {"Martie", 2027, 25, 20, 13, 20, {9, 13, 20}, ForecastMethod::ByWeekdayHour, nullptr},
        {"Martie", 2027, 25, 20, 23, 0, {9, 13, 20}, ForecastMethod::ByWeekdayHour, nullptr},
        // The clock goes back on the last day of the period, and forward within it.
        {"Octombrie", 2027, 1, 20, 12, 0, {9, 13, 20}, ForecastMethod::ByWeekdayHour, &bucharest},
        {"Aprilie", 2027, 25, 16, 12, 0, {9, 13, 20}, ForecastMethod::ByWeekdayHour, &bucharest},
        {"Aprilie", 2027, 25, 5, 12, 0, {9, 13, 20}, ForecastMethod::ByDay, &bucharest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + " day " + std::to_string(c.billingDay) + ", " +
                     std::to_string(c.dayOfPeriod) + " days in, " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        const BillingPeriod period = periodOf(c.month, c.year, c.billingDay);
        const double perDay = 0.7;
        const double perSession = perDay / static_cast<double>(c.sessionHours.size());
        const T now =
            period.firstDay.addDays(c.dayOfPeriod).addSeconds(c.hour * 3600 + c.minute * 60);
        std::vector<ForecastSession> sessions;
        for (T day = period.firstDay; day <= now; day = day.addDays(1)) {
            for (const int h : c.sessionHours) {
                const T start = day.addSeconds(h * 3600 + 5 * 60);
                if (start < now) sessions.push_back(at(start, perSession));
            }
        }
        const MonthForecast f = forecastMonth(sessions, period, now, c.zone);
        ASSERT_TRUE(f.available());
        EXPECT_EQ(f.method, c.method);
        EXPECT_EQ(f.daysElapsed, c.dayOfPeriod);
        EXPECT_EQ(f.daysLeft, period.days() - c.dayOfPeriod);
        EXPECT_NEAR(f.expected, perDay * period.days(), 1e-9);
        EXPECT_NEAR(f.low, f.expected, 1e-9);
        EXPECT_NEAR(f.high, f.expected, 1e-9);
    }
}

// A session whose date cannot be read counts in what was spent, not in the model.
TEST(MonthForecast, AnUndatedSessionIsSpentButNotAPattern) {
    const BillingPeriod period = periodOf("Mai", 2027, 1);
    const T now = T::fromDate(2027, 5, 11);
    std::vector<ForecastSession> sessions;
    for (int d = 0; d < 10; ++d)
        sessions.push_back(at(period.firstDay.addDays(d).addSeconds(3600), 2.0));
    sessions.push_back({std::nullopt, 5.0});
    const MonthForecast f = forecastMonth(sessions, period, now);
    ASSERT_TRUE(f.available());
    EXPECT_DOUBLE_EQ(f.spent, 25.0);
    EXPECT_DOUBLE_EQ(f.expected, 2.0 * 31 + 5.0);
}

// --- Summer time ---------------------------------------------------------

// One session in every hour the clock shows: the month costs one slot for
// each hour that really passes, 743 in March (the clock skips 03:00 on the
// last Sunday) and 745 in the period holding the last Sunday of October,
// before that day and after it.
TEST(MonthForecast, TheHoursOfADayWhenTheClockChangesCountAsTheyPass) {
    test::BucharestZone bucharest;
    struct Case {
        const char* month;
        int billingDay;
        T now;
        double hours;
    } cases[] = {
        {"Martie", 1, T::fromDate(2027, 3, 20), 31 * 24 - 1},
        {"Martie", 1, T::fromDate(2027, 3, 30, 7, 30), 31 * 24 - 1},
        {"Octombrie", 1, T::fromDate(2027, 10, 20), 31 * 24 + 1},
        {"Noiembrie", 25, T::fromDate(2027, 11, 10, 14, 30), 31 * 24 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.dateTimeText());
        const BillingPeriod period = periodOf(c.month, 2027, c.billingDay);
        std::vector<ForecastSession> sessions;
        // The invoice file writes the wall clock: a repeated hour twice, a skipped one never.
        for (std::int64_t ms = bucharest.firstInstantReading(period.firstDay);; ms += 3'600'000) {
            const T start = bucharest.localAt(ms).addSeconds(10 * 60);
            if (start >= c.now) break;
            sessions.push_back(at(start, 0.1));
        }
        const MonthForecast f = forecastMonth(sessions, period, c.now, &bucharest);
        ASSERT_TRUE(f.available());
        EXPECT_EQ(f.method, ForecastMethod::ByWeekdayHour);
        EXPECT_NEAR(f.expected, 0.1 * c.hours, 1e-9);
        EXPECT_NEAR(f.high - f.low, 0.0, 1e-9);
    }
}

// --- By weekday and hour ---------------------------------------------------

// Spending only on weekday evenings: what is left is those evenings alone, the
// same whenever it is asked between them, weekends adding nothing.
TEST(MonthForecast, WeekdayEveningsForecastOnlyTheEveningsLeft) {
    const BillingPeriod period = periodOf("Martie", 2027, 1);  // 1 March 2027 is a Monday
    ASSERT_EQ(period.firstDay.weekday(), 2);
    // Three sessions an evening, so that two weeks hold enough of them.
    const auto evenings = [&](const T& now) {
        std::vector<ForecastSession> sessions;
        for (T day = period.firstDay; day <= now; day = day.addDays(1)) {
            if (day.weekday() < 2 || day.weekday() > 6) continue;
            for (const int minute : {19 * 60 + 10, 20 * 60 + 15, 21 * 60 + 40}) {
                const T start = day.addSeconds(minute * 60);
                if (start < now) sessions.push_back(at(start, 0.5));
            }
        }
        return sessions;
    };
    // 23 weekdays in March 2027.
    const double monthOfEvenings = 23 * 1.5;
    for (const T now : {T::fromDate(2027, 3, 19, 21, 0), T::fromDate(2027, 3, 20, 10, 0),
                        T::fromDate(2027, 3, 21, 23, 30), T::fromDate(2027, 3, 22, 19, 0),
                        T::fromDate(2027, 3, 22, 20, 30), T::fromDate(2027, 3, 31, 20, 0)}) {
        SCOPED_TRACE(now.dateTimeText());
        const MonthForecast f = forecastMonth(evenings(now), period, now);
        ASSERT_TRUE(f.available());
        EXPECT_EQ(f.method, ForecastMethod::ByWeekdayHour);
        EXPECT_NEAR(f.expected, monthOfEvenings, 1e-9);
        EXPECT_NEAR(f.high - f.low, 0.0, 1e-9);
    }
}

// --- Too little to go on ---------------------------------------------------

TEST(MonthForecast, FewerThanThreeWholeDaysOrNoSessionGiveNoNumber) {
    const BillingPeriod period = periodOf("Mai", 2027, 1);
    const std::vector<ForecastSession> some = {at(T::fromDate(2027, 5, 1, 9), 3.0)};
    struct Case {
        T now;
        bool withSessions;
        std::optional<NoForecastReason> reason;
        int elapsed;
    } cases[] = {
        {T::fromDate(2027, 4, 20, 12), true, NoForecastReason::TooFewDays, 0},  // before it
        {T::fromDate(2027, 5, 1, 12), true, NoForecastReason::TooFewDays, 0},
        {T::fromDate(2027, 5, 3, 23, 59), true, NoForecastReason::TooFewDays, 2},
        {T::fromDate(2027, 5, 4), false, NoForecastReason::NoSessions, 3},
        {T::fromDate(2027, 5, 4), true, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.dateTimeText());
        const MonthForecast f =
            forecastMonth(c.withSessions ? some : std::vector<ForecastSession>{}, period, c.now);
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_EQ(f.available(), !c.reason.has_value());
        EXPECT_EQ(f.daysElapsed, c.elapsed);
        EXPECT_EQ(f.daysLeft, 31 - c.elapsed);
        EXPECT_DOUBLE_EQ(f.spent, c.withSessions ? 3.0 : 0.0);
    }
}

// --- The range ---------------------------------------------------------------

TEST(MonthForecast, TheRangeComesFromTheMonthsSpreadAndNarrowsAsItEnds) {
    const BillingPeriod period = periodOf("Iunie", 2027, 1);  // 30 days
    // Days alternate between nothing and 2: one a day on average.
    const auto forecastAfter = [&](int days) {
        std::vector<ForecastSession> sessions;
        for (int d = 0; d < days; d += 2)
            sessions.push_back(at(period.firstDay.addDays(d).addSeconds(3600), 2.0));
        return forecastMonth(sessions, period, period.firstDay.addDays(days));
    };
    const MonthForecast early = forecastAfter(10);
    const MonthForecast late = forecastAfter(20);
    for (const MonthForecast* f : {&early, &late}) {
        ASSERT_TRUE(f->available());
        EXPECT_EQ(f->method, ForecastMethod::ByDay);
        EXPECT_DOUBLE_EQ(f->expected, 30.0);
        EXPECT_LT(f->low, f->expected);
        EXPECT_GT(f->high, f->expected);
        EXPECT_GE(f->low, f->spent);
    }
    EXPECT_LT(late.high - late.low, early.high - early.low);
}

// One dear day and two empty ones: the spread would reach below nothing, and
// the low end stays at what has been spent.
TEST(MonthForecast, TheLowEndIsNeverBelowWhatWasSpent) {
    const BillingPeriod period = periodOf("Iunie", 2027, 1);
    const MonthForecast f =
        forecastMonth({at(T::fromDate(2027, 6, 1, 20), 9.0)}, period, T::fromDate(2027, 6, 4));
    ASSERT_TRUE(f.available());
    EXPECT_DOUBLE_EQ(f.expected, 9.0 + 3.0 * 27);
    EXPECT_EQ(f.low, 9.0);
    EXPECT_GT(f.high, f.expected);
}

}  // namespace
}  // namespace zelvori
