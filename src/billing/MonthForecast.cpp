/*
 * Estimates what the running billing month will cost by its end, with a range around the estimate.
 * The month's file is read into dated amounts, sessions not yet written are added, and the whole
 * goes to the forecast. There the sessions are split into elapsed days and today, a mean is learnt
 * from the elapsed days alone, and the time left is priced with it. The residuals of those same
 * days then give the width of the range. Both methods end in the same two figures, remaining and
 * variance, from which the result is built.
 */
#include "billing/MonthForecast.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "invoice/InvoiceFiles.h"

namespace zelvori {
namespace {

constexpr int kWeekdays = 7;
constexpr int kHours = 24;
using HourTable = std::array<std::array<double, kHours>, kWeekdays>;

// How many times each wall-clock hour of a day really passes: 1, or 0 and 2
// on the days the clock is set forward or back (in halves and the like where a
// zone moves by less than an hour).
std::array<double, kHours> hourPasses(const LocalDateTime& day, const TimeZone* zone) {
    std::array<double, kHours> passes;
    passes.fill(1.0);
    if (zone == nullptr) return passes;
    const LocalDateTime next = day.addDays(1);
    const std::int64_t dayStart = zone->firstInstantReading(day);
    const std::int64_t dayEnd = zone->firstInstantReading(next);
    // A day of exactly 24 hours keeps the ones; only a day of another length is measured hour by
    // hour.
    if (dayEnd - dayStart == std::int64_t{kHours} * 3'600'000) return passes;
    std::int64_t from = dayStart;
    for (int h = 0; h < kHours; ++h) {
        const std::int64_t to =
            h + 1 < kHours ? zone->firstInstantReading(day.addSeconds((h + 1) * 3600)) : dayEnd;
        // An hour lasts from the first instant its reading appears to the first instant of the
        // next reading. If the clock repeats it, that is 7,200,000 ms and gives 2; if the clock
        // skips it, both instants coincide and give 0.
        passes[static_cast<std::size_t>(h)] = static_cast<double>(to - from) / 3'600'000.0;
        from = to;
    }
    return passes;
}

double sampleVariance(const std::vector<double>& residuals, int degreesLost) {
    const double dof = static_cast<double>(residuals.size()) - degreesLost;
    // With no degrees of freedom left there is no scatter to measure; 0 avoids the division and
    // leaves a range of no width.
    if (dof <= 0) return 0.0;
    double sum = 0.0;
    for (const double r : residuals) sum += r * r;
    return sum / dof;
}

std::size_t wd(const LocalDateTime& d) {
    return static_cast<std::size_t>(d.weekday() - 1);  // 0 = Sunday
}

std::size_t hr(int hour) {
    return static_cast<std::size_t>(std::clamp(hour, 0, kHours - 1));
}

}  // namespace

MonthForecast forecastMonth(const std::vector<ForecastSession>& sessions,
                            const BillingPeriod& period, const LocalDateTime& now,
                            const TimeZone* zone) {
    MonthForecast f;
    f.sessions = sessions.size();
    for (const ForecastSession& s : sessions) f.spent += s.amount;

    const std::int64_t first = period.firstDay.dayNumber();
    const std::int64_t today = now.dayNumber();
    const int days = period.days();
    if (today > period.lastDay.dayNumber()) {
        f.method = ForecastMethod::Closed;
        f.daysElapsed = days;
        f.daysLeft = 0;
        f.expected = f.low = f.high = f.spent;
        return f;
    }
    // A clock that stands before the period gives k = 0, which ends at TooFewDays just below. Past
    // that test k is at least 3, so the divisions by k further down need no check.
    const int k = static_cast<int>(std::clamp<std::int64_t>(today - first, 0, days));
    f.daysElapsed = k;
    f.daysLeft = days - k;
    if (k < kMinimumElapsedDays) {
        f.reason = NoForecastReason::TooFewDays;
        return f;
    }
    if (sessions.empty()) {
        f.reason = NoForecastReason::NoSessions;
        return f;
    }

    // Each dated session on its day of the period; index k is today.
    std::vector<double> dayAmount(static_cast<std::size_t>(k) + 1, 0.0);
    std::size_t elapsedSessions = 0;
    for (const ForecastSession& s : sessions) {
        if (!s.start) continue;
        const auto index =
            static_cast<std::size_t>(std::clamp<std::int64_t>(s.start->dayNumber() - first, 0, k));
        dayAmount[index] += s.amount;
        if (index < static_cast<std::size_t>(k)) ++elapsedSessions;
    }
    // Today's slot is taken off before any mean is formed, since a day still under way would pull
    // the daily mean down.
    const double spentToday = dayAmount.back();
    dayAmount.pop_back();

    const LocalDateTime todayDate = now.dateOnly();
    // At 18:00 this is 1 - 0.75 = 0.25; with 10 days left, today included, n becomes 9.25.
    const double todayShareLeft =
        1.0 - static_cast<double>(now.epochMs() - todayDate.epochMs()) / 86'400'000.0;
    const double n = (f.daysLeft - 1) + todayShareLeft;

    double remaining = 0.0;
    double variance = 0.0;
    if (k >= kMinimumDaysForHours && elapsedSessions >= kMinimumSessionsForHours) {
        f.method = ForecastMethod::ByWeekdayHour;
        HourTable amount{}, seen{};
        std::array<double, kWeekdays> elapsedOfWeekday{}, leftOfWeekday{};
        std::vector<std::array<double, kHours>> passesOf;
        passesOf.reserve(static_cast<std::size_t>(k));
        for (int d = 0; d < k; ++d) {
            const LocalDateTime date = period.firstDay.addDays(d);
            passesOf.push_back(hourPasses(date, zone));
            elapsedOfWeekday[wd(date)] += 1.0;
            // Slots count real passes, not dates: if one of two Sundays skipped this hour, the
            // spending is divided by 1, not 2.
            for (std::size_t h = 0; h < kHours; ++h) seen[wd(date)][h] += passesOf.back()[h];
        }
        double spentThisHour = 0.0;
        for (const ForecastSession& s : sessions) {
            if (!s.start) continue;
            const std::int64_t index = std::clamp<std::int64_t>(s.start->dayNumber() - first, 0, k);
            if (index == k) {
                // Spending from today's earlier hours is already in f.spent and says nothing about
                // the hour under way, so it is not set against that hour's mean.
                if (s.start->dayNumber() >= today && s.start->hour >= now.hour) {
                    spentThisHour += s.amount;
                }
                continue;
            }
            amount[wd(period.firstDay.addDays(index))][hr(s.start->hour)] += s.amount;
        }
        HourTable mean{};
        for (std::size_t w = 0; w < kWeekdays; ++w) {
            for (std::size_t h = 0; h < kHours; ++h) {
                // A slot that never passed keeps a mean of 0, so the forecast expects nothing from
                // it.
                if (seen[w][h] > 0) mean[w][h] = amount[w][h] / seen[w][h];
            }
        }
        // The scatter of the elapsed days around the mean day of their weekday.
        std::vector<double> residuals;
        residuals.reserve(static_cast<std::size_t>(k));
        for (int d = 0; d < k; ++d) {
            const std::size_t w = wd(period.firstDay.addDays(d));
            double model = 0.0;
            for (std::size_t h = 0; h < kHours; ++h) {
                model += mean[w][h] * passesOf[static_cast<std::size_t>(d)][h];
            }
            residuals.push_back(dayAmount[static_cast<std::size_t>(d)] - model);
        }
        // Each weekday's mean was fitted to the same days the residuals come from and so costs one
        // degree of freedom: 14 elapsed days over 7 weekdays leave 7.
        int weekdaysSeen = 0;
        for (const double c : elapsedOfWeekday) weekdaysSeen += c > 0 ? 1 : 0;

        // Today from the hour under way, then every day left whole.
        const auto todayPasses = hourPasses(todayDate, zone);
        const std::size_t tw = wd(todayDate);
        // With a mean of 2 for this hour, 0.5 already spent leaves 1.5 to come; 3 already spent
        // leaves 0, not -1.
        remaining += std::max(0.0, mean[tw][hr(now.hour)] - spentThisHour);
        for (std::size_t h = hr(now.hour) + 1; h < kHours; ++h) {
            remaining += mean[tw][h] * todayPasses[h];
        }
        leftOfWeekday[tw] += todayShareLeft;
        for (int d = k + 1; d < days; ++d) {
            const LocalDateTime date = period.firstDay.addDays(d);
            const auto passes = hourPasses(date, zone);
            for (std::size_t h = 0; h < kHours; ++h) remaining += mean[wd(date)][h] * passes[h];
            leftOfWeekday[wd(date)] += 1.0;
        }
        double meansUncertain = 0.0;
        for (std::size_t w = 0; w < kWeekdays; ++w) {
            if (elapsedOfWeekday[w] > 0) {
                // Days left of one weekday share one mean, so its error grows with their square: 3
                // left and 2 elapsed add 9 / 2 = 4.5.
                meansUncertain += leftOfWeekday[w] * leftOfWeekday[w] / elapsedOfWeekday[w];
            } else {
                // A weekday never seen: all that is known of it is the scatter.
                meansUncertain += leftOfWeekday[w] * leftOfWeekday[w];
            }
        }
        variance = sampleVariance(residuals, weekdaysSeen) * (n + meansUncertain);
    } else {
        f.method = ForecastMethod::ByDay;
        double elapsedSum = 0.0;
        for (const double a : dayAmount) elapsedSum += a;
        const double m = elapsedSum / k;
        // With m = 4, 1 spent today and 10 days left, today still brings 3 and the nine days after
        // it 36, so 39 remain.
        remaining = std::max(0.0, m - spentToday) + m * (f.daysLeft - 1);
        std::vector<double> residuals;
        residuals.reserve(dayAmount.size());
        for (const double a : dayAmount) residuals.push_back(a - m);
        variance = sampleVariance(residuals, 1) * (n + n * n / k);
    }

    f.expected = f.spent + remaining;
    const double halfWidth = kForecastRangeZ * std::sqrt(std::max(0.0, variance));
    // Only the low end is cut off, so the range may be lopsided: expected 50, half width 20 and 40
    // spent give 40 to 70.
    f.low = std::max({0.0, f.spent, f.expected - halfWidth});
    f.high = std::max(f.low, f.expected + halfWidth);
    return f;
}

std::optional<LocalDateTime> sessionStart(const SessionRecord& record) {
    return LocalDateTime::parse(record.startDate + " " + record.startTime);
}

RunningMonthForecast forecastRunningMonth(
    const std::filesystem::path& invoiceFolder, int billingStartDay, const Clock& clock,
    const std::function<double(const SessionRecord&)>& amountOf,
    const std::vector<ForecastSession>& extra) {
    RunningMonthForecast r;
    // The clock is read once, so that the month, its period and the forecast agree even if
    // midnight passes during the work.
    const LocalDateTime now = clock.localNow();
    r.month = billingMonthOf(now, billingStartDay);
    r.period = billingPeriodOf(r.month, billingStartDay);
    std::vector<ForecastSession> sessions;
    const std::filesystem::path file = invoiceFolder / r.month.fileName();
    r.refusal = checkDataFile(file, kInvoiceFileMaxBytes);
    if (r.refusal == FileRefusal::None) {
        const bool whole = forEachLine(file, [&](std::string_view line) {
            if (!isSessionLine(line)) return;
            const SessionRecord record = load_element(line, r.month.year);
            sessions.push_back({sessionStart(record), amountOf(record)});
        });
        // A part of a month would pass for a cheap one.
        if (!whole) {
            r.refusal = FileRefusal::Unreadable;
            sessions.clear();
        }
    }
    // Added after the clear above, so unwritten sessions still count when the file could not be
    // read.
    sessions.insert(sessions.end(), extra.begin(), extra.end());
    r.forecast = forecastMonth(sessions, r.period, now, &clock.zone());
    return r;
}

}  // namespace zelvori
