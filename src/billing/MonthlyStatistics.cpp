/*
 * Sums each month file of a billing year into one table row: euro, lei and connection time, with
 * the rate kept for that month. The sums build up while the file is read, and months without a
 * file get no row.
 */
#include "billing/MonthlyStatistics.h"

#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "invoice/SessionRecord.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {

std::string MonthStatistics::suma() const {
    std::string s = formatGeneral(euroTotal) + "€ > " + leiNumber(euroTotal * rate, rate) + " lei";
    if (leiTotal != 0.0) s += "+ " + formatGeneral(leiTotal) + " lei";
    return s;
}

std::string MonthStatistics::rateText() const {
    return formatGeneral(rate);
}

std::vector<MonthStatistics> monthlyStatistics(const std::filesystem::path& folder, int billingYear,
                                               const SettingsStore& store) {
    std::vector<MonthStatistics> rows;
    for (int m = 1; m <= 12; ++m) {
        const std::string name = invoiceFileName(getluna(m), billingYear);
        // Tested first so that a month without a file is passed over before any reading starts.
        if (!fexist(folder, name)) continue;
        MonthStatistics row;
        row.month = m;
        row.name = getluna(m);
        std::int64_t seconds = 0;
        bool any = false;
        const bool read = forEachLine(folder / name, [&](std::string_view line) {
            if (!isSessionLine(line)) return;
            const SessionRecord r = load_element(line, billingYear);
            seconds += durationSeconds(r.duration);
            any = true;
            (r.euro() ? row.euroTotal : row.leiTotal) += r.amount;
        });
        if (!read) continue;  // a file that cannot be read gives no row
        // A file without a session line keeps the row's default time and zero totals, but still
        // gets its row.
        if (any) row.time = durationText(seconds);
        // Rounding waits until the sum is complete, so the rounding errors of single sessions
        // cannot add up.
        row.euroTotal = roundEven(row.euroTotal, 5);
        row.leiTotal = roundTotal(row.leiTotal);
        // The file name is the key under which invoiceRateText keeps the rate when a month is
        // first opened.
        row.rate = Val(store.get(SettingsStore::kCursDolar, name));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zelvori
