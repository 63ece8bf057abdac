/*
 * Builds the forecast line for the running billing month. monthForecastLine reads the billing day,
 * adds the session still being timed and hands the forecaster a callback for the invoice records.
 * Both go through amountAsMonthTotal, so every amount is summed in one unit. forecastText then
 * writes the figures or the reason there are none.
 */
#include "monitor/MonthForecastText.h"

#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "tariff/Duration.h"

namespace zelvori {
namespace {

constexpr std::string_view kPrefix = "Estimare luna: ";

std::string number(double v, const AmountStyle& style) {
    if (style.inLei()) return leiNumber(v, style.rate);
    // A guess to the hundred-thousandth of a euro would claim what it cannot know.
    return formatGeneral(whole(v * 100.0) / 100.0);
}

}  // namespace

double amountAsMonthTotal(bool euroSession, double amount, const AmountStyle& style) {
    if (!style.euroTariff) return euroSession ? 0.0 : amount;
    // A euro session of 2.00 at a rate of 5 counts as 2.00 x 1.19 x 5 = 11.90 lei.
    if (style.showLei) return euroSession ? amount * kVat * style.rate : amount;
    return euroSession ? amount : 0.0;
}

std::string forecastText(const RunningMonthForecast& run, const AmountStyle& style) {
    // Tested before available(), so that an unreadable invoice is not reported as too little data.
    if (!run.readable()) return std::string(kPrefix) + "factura nu se poate citi";
    const MonthForecast& f = run.forecast;
    if (!f.available()) return std::string(kPrefix) + "prea putine date";
    return std::string(kPrefix) + number(f.expected, style) + (style.inLei() ? " lei" : " €") +
           " (intre " + number(f.low, style) + " si " + number(f.high, style) + ")";
}

std::string monthForecastLine(const std::filesystem::path& userFolder, const SettingsStore& store,
                              const Clock& clock, const DisplayFigures& figures,
                              const AmountStyle& style) {
    const int billingDay = static_cast<int>(store.number(SettingsStore::kStartup, "theday"));
    std::vector<ForecastSession> running;
    if (figures.lineConnected) {
        // Not in the file until it ends, yet the month total counts it already.
        const LocalDateTime now = clock.localNow();
        // The start is worked back from the time counted: at 10:30:00 with 00:30:00 on the clock,
        // the session began at 10:00:00.
        running.push_back({now.addSeconds(-durationSeconds(figures.sessionTimeText)),
                           amountAsMonthTotal(figures.euroTariff, figures.sessionSum, style)});
    }
    const auto amountOf = [&style](const SessionRecord& r) {
        return amountAsMonthTotal(r.euro(), r.amount, style);
    };
    return forecastText(
        forecastRunningMonth(invoiceFolder(userFolder), billingDay, clock, amountOf, running),
        style);
}

}  // namespace zelvori
