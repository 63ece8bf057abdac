#include "billing/IntervalListing.h"

#include <cstdio>

#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {
namespace {

std::string_view part(std::string_view s, std::size_t at, std::size_t len) {
    return at < s.size() ? s.substr(at, len) : std::string_view();
}

// -1 when x falls before y, 0 on the same day, 1 after.
int compareDayMonth(std::string_view x, std::string_view y) {
    const double mx = Val(part(x, 3, 2)), my = Val(part(y, 3, 2));
    if (mx != my) return mx < my ? -1 : 1;
    const double dx = Val(part(x, 0, 2)), dy = Val(part(y, 0, 2));
    if (dx != dy) return dx < dy ? -1 : 1;
    return 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One change event of a box; returns the text the box holds afterwards.
std::string applyBoxRules(std::string t, bool month) {
    if (t.empty()) return "1";
    const double v = Val(t);
    if (month && v > 12) return "12";
    if (!month && v >= 31) return "31";
    const std::size_t len = t.size();
    for (std::size_t p = 1; p <= len; ++p) {
        if (t.size() >= 2 && t[0] == '0' && t[1] == '0') return "1";
        if (t.size() == 2 && t[0] == '0' && t[1] != '0') return t.substr(1);
        if (p <= t.size() && !isDigit(t[p - 1])) return "1";
    }
    return t;
}

std::string normalizeBox(std::string text, bool month) {
    // Each replacement is itself a change of the box; the rules settle within
    // a few rounds ("1" and "12" and "31" are fixed points).
    for (int round = 0; round < 8; ++round) {
        std::string next = applyBoxRules(text, month);
        if (next == text) break;
        text = std::move(next);
    }
    return text;
}

// Whether a line's start date (columns 1-10) falls within [start, stop] of
// the year. A January file past the billing day also holds the last days of
// the December before, which the day and month alone cannot tell apart; a
// line whose year cannot be read is judged by its day and month alone.
bool startsWithin(std::string_view line, std::string_view start, std::string_view stop, int year) {
    const std::string_view date = line.substr(0, 5);
    if (!maimare(date, start) || !maimic(date, stop)) return false;
    const std::string_view yearText = part(line, 6, 4);
    if (yearText.size() != 4) return true;
    for (const char c : yearText) {
        if (!isDigit(c)) return true;
    }
    return static_cast<int>(Val(yearText)) == year;
}

}  // namespace

bool maimare(std::string_view x, std::string_view y) {
    return compareDayMonth(x, y) >= 0;
}
bool maimic(std::string_view x, std::string_view y) {
    return compareDayMonth(x, y) <= 0;
}

std::vector<std::string> accountChoices(const std::vector<std::string>& accounts) {
    std::vector<std::string> out;
    out.reserve(accounts.size() + 2);
    for (const auto& a : accounts) out.push_back(" " + a);
    out.emplace_back(kAllAccounts);
    out.emplace_back(" ");
    return out;
}

std::string normalizeDayBox(std::string text) {
    return normalizeBox(std::move(text), false);
}
std::string normalizeMonthBox(std::string text) {
    return normalizeBox(std::move(text), true);
}

std::pair<int, int> intervalMonthIndexes(const IntervalRequest& req) {
    // Sessions move to the next month's file from the billing start day only
    // when that day is above 21; with an earlier day the files follow the
    // calendar. Moving the first month on then would skip the file that holds
    // the interval's first days, so it moves only when the files do. The last
    // month may read one file too many: its lines are filtered by date.
    const bool filesShift = req.billingDay > 21;
    const int first = req.startMonth + (filesShift && req.startDay >= req.billingDay ? 1 : 0);
    const int last = req.stopMonth + (req.stopDay >= req.billingDay ? 1 : 0);
    return {first, last};
}

std::string dayMonthText(int day, int month) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d", day, month);
    return buf;
}

bool load_elementa(SessionStore& store, std::string_view line, std::string_view start,
                   std::string_view stop, int billingYear) {
    if (!startsWithin(line, start, stop, billingYear)) return false;
    store.addLine(line, billingYear);
    return true;
}

bool passesAccountChoice(const SessionRecord& r, const std::vector<std::string>& accounts,
                         std::optional<std::size_t> choice) {
    if (!choice || *choice == accounts.size()) return true;
    // The final " " entry has no account of the main window behind it: it
    // matches the sessions without an account.
    const std::string_view wanted = *choice < accounts.size() ? trim(accounts[*choice]) : "";
    return trim(r.account) == wanted;
}

InvoiceListing intervalListing(SessionStore& store, const std::filesystem::path& folder,
                               const IntervalRequest& req) {
    const std::string start = dayMonthText(req.startDay, req.startMonth);
    const std::string stop = dayMonthText(req.stopDay, req.stopMonth);
    store.clear();
    const auto [first, last] = intervalMonthIndexes(req);
    for (int index = first; index <= last; ++index) {
        // An index past December is the January after: with a billing day
        // above 21 that file holds this year's last days of December.
        const int fileYear = req.billingYear + (index > 12 ? 1 : 0);
        const std::string name = invoiceFileName(getluna(index), fileYear);
        if (!fexist(folder, name)) continue;
        store.readFile(folder / name, req.billingYear, [&](std::string_view line) {
            return startsWithin(line, start, stop, req.billingYear);
        });
    }

    InvoiceListing l;
    l.caption = "Intervalul " + start + "-" + stop;
    l.a = "Suma totala";
    l.b = "Timp total";
    std::int64_t seconds = 0;
    for (const auto& r : store.records()) {
        seconds += durationSeconds(r.duration);
        (r.euro() ? l.euroTotal : l.leiTotal) += r.amount;
        if (passesAccountChoice(r, req.accounts, req.choice))
            l.rows.push_back(listingRow(r, req.rate));
    }
    if (!store.empty()) l.totalTime = durationText(seconds);
    // Lei-priced sessions are never added into the euro figure: they get
    // their own total in `Label10`, as in the month listing.
    l.a1 = formatGeneral(roundTotal(l.euroTotal)) + "€";
    l.label9 = label9Text(l.euroTotal, req.rate);
    l.b1 = l.totalTime;
    l.label10Visible = l.leiTotal != 0.0;
    l.label10 = l.label10Visible ? leiNumber(l.leiTotal, req.rate) + " lei" : std::string();
    return l;
}

}  // namespace zelvori
