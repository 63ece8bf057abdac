#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DataFile.h"
#include "invoice/BillingMonth.h"
#include "invoice/SessionRecord.h"
#include "platform/Clock.h"
#include "platform/LocalDateTime.h"
#include "platform/TimeZone.h"

namespace zelvori {

// What the billing month will have cost at its end: what it has cost so far,
// plus what the time left of its period is expected to cost, judged from the
// month's own sessions.
//
// Days. A day of the period is "elapsed" once it is wholly past: today is not.
// With fewer than kMinimumElapsedDays elapsed days, or no session at all, no
// number is given, only the reason. Once every day of the period is past the
// forecast is the month's total, with no range.
//
// By day (the fallback). The mean spending of an elapsed day, m, is what the
// month has cost before today over the elapsed days. Each day after today is
// expected to cost m; today, which has begun, is expected to bring m less what
// it has already cost (never less than nothing): nothing tells when within a
// day the spending comes, so a day that has had its usual spending is done.
//
// By weekday and hour, once the month has kMinimumDaysForHours elapsed days
// and kMinimumSessionsForHours sessions on them: each wall-clock hour of a
// weekday (168 slots) is expected to cost the mean spending of that slot on
// the elapsed days (a session counts whole in the hour it began). Every slot
// left is summed; the hour under way is treated as today is by day (its mean
// less what it has cost so far). A clock that is set forward or back for
// summer time has a day with an hour missing or doubled: with a zone given,
// each slot counts as many times as its hour really passes.
//
// The range. Day totals scatter around the model: by day around m, by
// weekday and hour around the mean day of their weekday. With s that scatter
// (the sample standard deviation of the elapsed days' residuals), n the days
// left (today counted by the share of its wall-clock hours still to come) and
// k the elapsed days, the sum of the days left varies by s * sqrt(n) from day
// to day and the means themselves are uncertain by about s / sqrt(k), n times
// over; the range is the expected total plus or minus 1.645 times
// s * sqrt(n + n^2 / k), about nine times in ten for day totals that scatter
// normally (by weekday, n^2 / k becomes the sum over weekdays of the days
// left of that weekday squared over its elapsed days). The low end is never
// below what has already been spent.
//
// Sessions with no readable start date count in what has been spent, not in
// the model. A session dated before the period counts on its first day, one
// dated after today on today.
struct ForecastSession {
    std::optional<LocalDateTime> start;  // the wall-clock start
    double amount = 0.0;                 // in the one unit the forecast is made in
};

enum class ForecastMethod {
    ByWeekdayHour,
    ByDay,
    Closed,  // every day of the period is past: the total itself
};

enum class NoForecastReason {
    TooFewDays,  // fewer than kMinimumElapsedDays elapsed days
    NoSessions,  // the month has no session yet
};

struct MonthForecast {
    double spent = 0.0;  // every session of the month
    int daysElapsed = 0;
    int daysLeft = 0;  // today included
    std::size_t sessions = 0;
    // Empty with a reason when there is too little to go on.
    std::optional<NoForecastReason> reason;
    ForecastMethod method = ForecastMethod::ByDay;
    double expected = 0.0;  // the month's total at its end
    double low = 0.0;
    double high = 0.0;

    bool available() const { return !reason.has_value(); }
};

inline constexpr int kMinimumElapsedDays = 3;
inline constexpr int kMinimumDaysForHours = 14;
inline constexpr std::size_t kMinimumSessionsForHours = 30;
// The two-sided 90 % point of the normal distribution.
inline constexpr double kForecastRangeZ = 1.645;

// `now` is the local wall clock. `zone`, when given, says how long each hour
// of the days left really is; without it every day has 24 hours.
MonthForecast forecastMonth(const std::vector<ForecastSession>& sessions,
                            const BillingPeriod& period, const LocalDateTime& now,
                            const TimeZone* zone = nullptr);

// The start of a session line as the forecast places it: the date and time
// written in the line, with the line's own year.
std::optional<LocalDateTime> sessionStart(const SessionRecord& record);

// The billing month running now, by the clock and the billing start day
// ("theday"), and its forecast from its invoice file in `invoiceFolder`, each
// session's amount taken in one unit by `amountOf`. `extra` are sessions not
// written yet (the one being timed).
struct RunningMonthForecast {
    BillingMonth month;
    BillingPeriod period;
    MonthForecast forecast;
    // Why the month's file was not read; Missing is a month with no session
    // yet, anything else leaves the forecast without the file.
    FileRefusal refusal = FileRefusal::None;
    bool readable() const {
        return refusal == FileRefusal::None || refusal == FileRefusal::Missing;
    }
};
RunningMonthForecast forecastRunningMonth(
    const std::filesystem::path& invoiceFolder, int billingStartDay, const Clock& clock,
    const std::function<double(const SessionRecord&)>& amountOf,
    const std::vector<ForecastSession>& extra = {});

}  // namespace zelvori
