/*
 * Settles the rate an invoice is shown with, finds the month files to choose from and totals one
 * account's month. Opening a month has a fixed order: the rate text comes first because the
 * listing takes its number, then the month file goes into the session store, then the listing is
 * filled from that store. The account totals likewise load the caller's store before they read its
 * records.
 */
#include "billing/InvoiceOpening.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "billing/InvoiceListing.h"
#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/InvoiceLine.h"
#include "tariff/Duration.h"
#include "tariff/EuroRate.h"

namespace zelvori {

std::string invoiceRateText(SettingsStore& store, const std::string& monthFileName,
                            std::string_view dolarText) {
    const std::string kept = store.get(SettingsStore::kCursDolar, monthFileName);
    if (!kept.empty()) return kept;
    // What is kept is the number as formatGeneral writes it, while this first call returns the
    // text as it came in; later calls return the kept form.
    store.set(SettingsStore::kCursDolar, monthFileName, formatGeneral(Val(dolarText)));
    return std::string(dolarText);
}

OpenedInvoice afis_factura(SettingsStore& store, SessionStore& sessions,
                           const std::filesystem::path& folder, const std::string& monthFileName,
                           std::string_view dolarText, int billingYear) {
    OpenedInvoice o;
    o.rateText = invoiceRateText(store, monthFileName, dolarText);
    o.found = loadMonthFile(sessions, folder, monthFileName, billingYear);
    fillMonthListing(o.listing, sessions, Val(o.rateText), monthFileName);
    return o;
}

bool rateTooLarge(std::string_view rateText) {
    return Val(rateText) >= kRateLimit;
}

std::vector<std::string> monthPickerList(const std::filesystem::path& folder,
                                         int currentBillingYear) {
    // One listing of the folder answers every "is there a file of exactly this
    // name" of the search.
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overloads report a failure instead of throwing: a folder that cannot be
    // opened leaves names empty, and an error midway ends the loop with the names gathered so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
    }
    std::vector<std::string> list;
    if (names.empty()) return list;
    int year = currentBillingYear;
    std::size_t found = 0;
    // The count is tested only between years: 12 files in the first year are still below 14, so
    // the year before is searched too and the list can reach 24.
    while (found < 14 && year > 2000) {
        for (int m = 12; m >= 1; --m) {
            std::string name = invoiceFileName(getluna(m), year);
            if (names.count(name) != 0) {
                list.push_back(std::move(name));
                ++found;
            }
        }
        --year;
    }
    return list;
}

std::optional<AccountMonthTotals> accountMonthTotals(SessionStore& store,
                                                     const std::filesystem::path& folder,
                                                     std::string_view monthFileName,
                                                     int billingYear, std::string_view account) {
    if (!loadMonthFile(store, folder, monthFileName, billingYear)) return std::nullopt;
    AccountMonthTotals t;
    const std::string_view wanted = trim(account);
    const auto& recs = store.records();
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        if (trim(it->account) != wanted || !it->euro()) continue;
        t.time = difff(t.time, it->duration);
        t.amount += it->amount;
    }
    t.amountText = formatGeneral(t.amount);
    return t;
}

std::string fillerBlanks(int count) {
    // The clamp comes before the cast and the doubling: 300 gives 510 blanks, and a negative count
    // gives none instead of wrapping to a huge size.
    return std::string(static_cast<std::size_t>(std::clamp(count, 0, 255)) * 2, ' ');
}

}  // namespace zelvori
