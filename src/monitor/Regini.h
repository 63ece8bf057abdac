#pragma once

#include <functional>
#include <string>

#include "invoice/BillingMonth.h"
#include "invoice/DayTotals.h"
#include "platform/FileTypeAssociations.h"
#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What the settings load hands to the window.
struct ReginiResult {
    DayTotals today;
    double rate = 0.0;   // "dolar"
    std::string totsum;  // today's cost in lei
    std::string tottime;
    std::string labeltreceived;
    std::string labeltsend;
    bool showLei = false;
    std::string currencyCaption;  // Label37
    double monthLeiSum = 0.0;
    double monthEuroSum = 0.0;
    std::string monthTime;
    std::string openMonth;
    int openYear = 0;
    int billingDay = 0;
    int runCounter = 0;  // as read, before it was counted up
    bool direct = false;
    MonthChange monthChange = MonthChange::None;
};

// Steps of the settings load that belong to other parts, called at their place.
struct ReginiSeams {
    // A first run: the modem's key and its saved initialisation string.
    std::function<void()> firstRunModem;
    // A first run: open the manual when there is one.
    std::function<void()> openManual;
    // A first run: start the program with the desktop session (the option).
    std::function<void()> startWithDesktop;
    // The invoice side's month turnover.
    std::function<void(MonthChange)> monthTurnover;
};

// Loads the counters and totals, performs the day change, counts the run and
// decides the month change. "explorerpath" is refreshed from the program that
// opens HTML files.
ReginiResult regini(SettingsStore& store, const LocalDateTime& now, FileTypeAssociations& assoc,
                    const ReginiSeams& seams);

}  // namespace zelvori
