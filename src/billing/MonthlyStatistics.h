#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace zelvori {

// One row of the monthly statistics table.
struct MonthStatistics {
    int month = 0;         // 1..12
    std::string name;      // "Luna"
    double euroTotal = 0;  // rounded to 5 decimals
    double leiTotal = 0;
    std::string time = "00:00:00";  // "Timpul"
    double rate = 0;                // "Curs dolar": the rate kept for the month, 0 when none

    // The "Suma" cell: euro, "€ > ", euro x rate in lei, and the lei part.
    std::string suma() const;
    std::string rateText() const;
};

// One row per month of the billing year that has an invoice file, January
// first. The rates come from section "Curs Dolar".
std::vector<MonthStatistics> monthlyStatistics(const std::filesystem::path& folder, int billingYear,
                                               const SettingsStore& store);

}  // namespace zelvori
