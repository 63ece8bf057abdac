/*
 * Builds the listing for one entry of the account box by walking the store backwards, keeping the
 * records that pass the choice and adding up only those. Euro and lei amounts go to separate
 * totals, which then fill the labels.
 */
#include "billing/AccountView.h"

#include "billing/IntervalListing.h"
#include "billing/InvoiceListing.h"
#include "common/Text.h"
#include "invoice/InvoiceLine.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {

InvoiceListing accountView(const SessionStore& store, const std::vector<std::string>& accounts,
                           std::size_t choice, double rate) {
    const std::vector<std::string> entries = accountChoices(accounts);
    // With two accounts, choices 0 and 1 are the accounts, 2 is all of them and 3 is " "; an index
    // past the end also reads as " ".
    const std::string entry = choice < entries.size() ? entries[choice] : std::string(" ");
    const bool all = choice == accounts.size();

    InvoiceListing l;
    l.caption.clear();
    std::int64_t seconds = 0;
    bool any = false;
    const auto& recs = store.records();
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        if (!passesAccountChoice(*it, accounts, choice)) continue;
        l.rows.push_back(listingRow(*it, rate));
        seconds += durationSeconds(it->duration);
        any = true;
        (it->euro() ? l.euroTotal : l.leiTotal) += it->amount;
    }
    // With no matching session the listing keeps its default "00:00:00".
    if (any) l.totalTime = durationText(seconds);

    l.a = all ? "Suma totala" : "Suma " + entry;
    l.b = all ? "Timp total" : "Timp " + entry;
    l.a1 = formatGeneral(roundEven(l.euroTotal, 5)) + "€";
    l.listedEuroTotal = l.euroTotal;
    l.label9 = label9Text(l.euroTotal, rate);
    l.b1 = l.totalTime;
    if (l.leiTotal != 0.0) {
        l.label10 = formatGeneral(roundTotal(l.leiTotal));
        l.label10Visible = true;
    } else {
        l.label10Set = false;  // left as the window had it
    }
    return l;
}

}  // namespace zelvori
