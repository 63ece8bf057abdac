#pragma once

#include <filesystem>
#include <string>

#include "billing/MonthForecast.h"
#include "platform/Clock.h"
#include "settings/SettingsStore.h"
#include "tariff/AmountText.h"
#include "values/DisplayFigures.h"

namespace zelvori {

// A session's amount in the unit the month total is shown in, by the same
// rule: with a lei tariff only lei sessions count; shown in lei, euro
// sessions count at 1.19 x the rate; shown in euro, only euro sessions count.
double amountAsMonthTotal(bool euroSession, double amount, const AmountStyle& style);

// The statistics pop-up's line "Estimare luna: X (intre A si B)", amounts
// written as the month total is (euro to the cent), or its reason for none.
std::string forecastText(const RunningMonthForecast& run, const AmountStyle& style);

// The line for the billing month running now, from its invoice file in the
// user's folder and, while the line is connected, the session being timed.
// Read once per call: the pop-up asks when it opens and when a session's line
// has been written.
std::string monthForecastLine(const std::filesystem::path& userFolder, const SettingsStore& store,
                              const Clock& clock, const DisplayFigures& figures,
                              const AmountStyle& style);

}  // namespace zelvori
