#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/InvoiceListing.h"
#include "invoice/SessionStore.h"

namespace zelvori {

// "dd.mm" texts compared month first, then day; the year takes no part.
// maimare: x falls on or after y. maimic: x falls on or before y.
bool maimare(std::string_view x, std::string_view y);
bool maimic(std::string_view x, std::string_view y);

// The entry of the account box that lists every account.
inline constexpr std::string_view kAllAccounts = " Toate conturile";

// The account box: " " + each account, then " Toate conturile", then " "
// (which lists the sessions without an account).
std::vector<std::string> accountChoices(const std::vector<std::string>& accounts);

// A day or month box after the user's edit, with the rules applied until the
// text no longer changes: empty gives "1", a month above 12 gives "12", a day
// of 31 or more "31", "00" gives "1", "0x" gives "x", a non-digit gives "1".
std::string normalizeDayBox(std::string text);
std::string normalizeMonthBox(std::string text);

struct IntervalRequest {
    int startDay = 0;
    int startMonth = 0;
    int stopDay = 0;
    int stopMonth = 0;
    int billingDay = 0;   // "theday"
    int billingYear = 0;  // "curyear"
    double rate = 0.0;
    // The account box: the accounts of the main window and the chosen entry
    // index in accountChoices(accounts); nullopt when nothing is chosen.
    std::vector<std::string> accounts;
    std::optional<std::size_t> choice;
};

// The month indexes read for an interval: the start and stop months, each
// one later when its day is on or after the billing start day (the start month
// only when the billing start day is above 21, as only then do the files move).
std::pair<int, int> intervalMonthIndexes(const IntervalRequest& req);

// The "dd.mm" text of a day and month.
std::string dayMonthText(int day, int month);

// Keeps the line when its start day and month fall within [start, stop] and
// its start date is of the billing year (or gives no readable year).
bool load_elementa(SessionStore& store, std::string_view line, std::string_view start,
                   std::string_view stop, int billingYear);

// Empties the store, fills it with the sessions started on the interval's
// days of the billing year, read from the month files that hold those days
// (past December, the next year's January), and lists them oldest first with the totals of
// all of them (whatever account is chosen).
InvoiceListing intervalListing(SessionStore& store, const std::filesystem::path& folder,
                               const IntervalRequest& req);

// Whether a record passes the account choice.
bool passesAccountChoice(const SessionRecord& r, const std::vector<std::string>& accounts,
                         std::optional<std::size_t> choice);

}  // namespace zelvori
