/*
 * Reads the options of `invoice forecast`, opens the store, settles the euro rate and prints what
 * the running billing month is expected to cost. Control runs straight through invoiceForecast,
 * which returns at the first failure with its exit code. The month's name has to be known before
 * the rate, because a rate can be kept per month, and the rate before the invoice file is read,
 * because sessions are turned into lei through a callback during that read. Complaints go to the
 * error stream, so the JSON on the output stream stays parseable.
 */
#include "cli/ForecastCommand.h"

#include <optional>
#include <ostream>

#include "billing/MonthForecast.h"
#include "cli/OutputText.h"
#include "cli/RateChoice.h"
#include "invoice/InvoiceFiles.h"
#include "settings/SettingsStore.h"
#include "tariff/AmountText.h"

namespace zelvori::cli {
namespace {

// The "3 whole days" here is plain text, while reasonText builds its sentence from
// kMinimumElapsedDays; a change of that constant has to be made here by hand.
constexpr std::string_view kForecastHelp =
    "Usage: zelvori-cli [--home DIR] invoice forecast [--rate R] [--json]\n\n"
    "What the running billing month (by the clock and the billing start day\n"
    "\"theday\") will have cost at its end: what its invoice file holds so far,\n"
    "plus what the days left of its period are expected to cost.\n\n"
    "Amounts are in lei, euro sessions at 1.19 x R (VAT included), the rate being\n"
    "R, else the rate kept for the month in \"Curs Dolar\", else \"dolar\".\n\n"
    "  by weekday and hour  once 14 whole days have passed with 30 sessions: each\n"
    "                       hour of each weekday left costs what it cost on average\n"
    "  by day               otherwise: each day left costs the average day\n"
    "The range is the expected total plus or minus 1.645 times the scatter of the\n"
    "month's own day totals around that model (about nine times in ten), and never\n"
    "below what has been spent. With fewer than 3 whole days of the period past, or\n"
    "no session yet, there is no forecast: the reason is given instead.\n\n"
    "  --json    one JSON object; \"forecast\" is null when there is none\n\n"
    "Exit status: 0 done (with or without a forecast), 2 bad arguments or a kept\n"
    "rate out of range, 3 the store or the invoice file cannot be read.\n";

// The wording for people. There is no default label, so a compiler can warn when a method is
// added; the empty text after the switch covers values outside the enum.
std::string methodWords(ForecastMethod m) {
    switch (m) {
        case ForecastMethod::ByWeekdayHour:
            return "by weekday and hour";
        case ForecastMethod::ByDay:
            return "by day";
        case ForecastMethod::Closed:
            return "the month is over: its total";
    }
    return {};
}

// The same cases as fixed keys for JSON readers, kept apart from methodWords so that the wording
// can change without breaking scripts.
std::string methodKey(ForecastMethod m) {
    switch (m) {
        case ForecastMethod::ByWeekdayHour:
            return "weekday_hour";
        case ForecastMethod::ByDay:
            return "day";
        case ForecastMethod::Closed:
            return "closed";
    }
    return {};
}

// Whatever is not NoSessions is told as too few days, so a new reason needs its own branch here.
std::string reasonText(NoForecastReason r) {
    if (r == NoForecastReason::NoSessions) return "no session yet in this billing month";
    return "fewer than " + std::to_string(kMinimumElapsedDays) +
           " whole days of the billing period have passed";
}

}  // namespace

int invoiceForecast(CliContext& ctx, const std::vector<std::string>& args) {
    bool json = false;
    std::optional<std::string> rateText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once: arguments after it are not looked at, but a bad one
        // before it has already been refused.
        if (a == "--help" || a == "-h") {
            ctx.out() << kForecastHelp;
            return kExitOk;
        }
        if (a == "--json") {
            json = true;
        } else if (a == "--rate" && i + 1 < args.size()) {
            // Steps over the value so that the loop does not take it for an argument of its own.
            rateText = args[++i];
        } else {
            // A --rate in last place fails the test above and lands here too, hence the two
            // messages.
            ctx.err() << "zelvori-cli invoice forecast: "
                      << (a == "--rate" ? std::string("--rate needs a value")
                                        : "unexpected argument " + a)
                      << "\n"
                      << kForecastHelp;
            return kExitUsage;
        }
    }
    // Opened after the arguments are checked, so help and usage errors work without a store.
    Registry* reg = ctx.registry();
    if (reg == nullptr) return kExitFailure;
    SettingsStore store(*reg);

    const int billingDay = static_cast<int>(store.number(SettingsStore::kStartup, "theday"));
    const std::string monthName = billingMonthOf(ctx.clock().localNow(), billingDay).fileName();
    const auto rate = chooseEuroRate(ctx, rateText, store, monthName);
    if (!rate) return kExitUsage;

    double euroSpent = 0.0;
    double leiSpent = 0.0;
    // Does two jobs: it converts a session to lei and adds its raw amount to the sum of its
    // currency. Those sums are right only if it runs once per counted session. With a rate of 4, a
    // session of 2 euro adds 2 to euroSpent and returns 2 x 1.19 x 4 = 9.52 lei.
    const auto lei = [&](const SessionRecord& r) {
        (r.euro() ? euroSpent : leiSpent) += r.amount;
        return r.euro() ? r.amount * kVat * *rate : r.amount;
    };
    const auto folder = invoiceFolder(ctx.folders().user);
    const RunningMonthForecast run = forecastRunningMonth(folder, billingDay, ctx.clock(), lei);
    if (!run.readable()) {
        ctx.err() << "zelvori-cli invoice: cannot read " << (folder / run.month.fileName()).string()
                  << ": it " << refusalText(run.refusal, kInvoiceFileMaxBytes) << "\n";
        return kExitFailure;
    }
    // Can be tested only after the forecast, which fills euroSpent through the callback. It is a
    // warning: the output follows and the exit code stays 0.
    if (euroSpent != 0.0 && *rate == 0.0) {
        ctx.err() << "zelvori-cli invoice: no euro rate is set, so the euro sessions count "
                     "as 0 lei; give one with --rate\n";
    }

    const MonthForecast& f = run.forecast;
    const std::string first = run.period.firstDay.dateText();
    const std::string last = run.period.lastDay.dateText();
    if (json) {
        auto& out = ctx.out();
        out << "{\"month\":" << jsonString(run.month.fileName())
            << ",\"first_day\":" << jsonString(first) << ",\"last_day\":" << jsonString(last)
            << ",\"days_elapsed\":" << f.daysElapsed << ",\"days_left\":" << f.daysLeft
            << ",\"sessions\":" << f.sessions << ",\"currency\":\"lei\""
            << ",\"rate\":" << jsonNumber(*rate)
            << ",\"euro_spent\":" << jsonNumber(roundTotal(euroSpent))
            << ",\"lei_spent\":" << jsonNumber(roundTotal(leiSpent))
            << ",\"spent\":" << jsonNumber(roundTotal(f.spent)) << ",\"forecast\":";
        // "forecast" is either an object or null; with null, "reason" follows as a key beside it,
        // not inside it. The reason is read only in this branch, where there is no forecast.
        if (f.available()) {
            out << "{\"method\":" << jsonString(methodKey(f.method))
                << ",\"expected\":" << jsonNumber(roundTotal(f.expected))
                << ",\"low\":" << jsonNumber(roundTotal(f.low))
                << ",\"high\":" << jsonNumber(roundTotal(f.high)) << "}";
        } else {
            out << "null,\"reason\":" << jsonString(reasonText(*f.reason));
        }
        out << "}\n";
        return kExitOk;
    }
    const auto amount = [&](double v) { return leiNumber(v, *rate) + " lei"; };
    auto& out = ctx.out();
    out << "Billing month: " << run.month.fileName() << ", " << first << " to " << last << "\n"
        << "Days elapsed: " << f.daysElapsed << ", left: " << f.daysLeft << " (today included)\n"
        << "Sessions: " << f.sessions << "\n"
        << "Spent: " << amount(f.spent) << "\n";
    // What has been spent is already printed at this point, so a month without a forecast still
    // gives its figures and counts as done.
    if (!f.available()) {
        out << "Expected total: none, " << reasonText(*f.reason) << "\n";
        return kExitOk;
    }
    out << "Expected total: " << amount(f.expected) << ", between " << amount(f.low) << " and "
        << amount(f.high) << "\n"
        << "Method: " << methodWords(f.method) << "\n";
    return kExitOk;
}

}  // namespace zelvori::cli
