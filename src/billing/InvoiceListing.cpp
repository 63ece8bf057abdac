/*
 * Turns stored sessions, or the lines of a month file, into rows of display texts and a summary of
 * totals. Listings from the store and the row-by-row walk of a file share the same helpers for row
 * texts, sums and labels, so both format and add alike. Month listings run newest first, while the
 * store rows keep the store's order. A file walk needs a successful open first, and its totals are
 * set once the walk ends.
 */
#include "billing/InvoiceListing.h"

#include <fstream>

#include "common/DataFile.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {

std::array<std::string, 9> ListingRow::columns() const {
    const auto texts = columnTexts();
    std::array<std::string, 9> out;
    for (std::size_t i = 0; i < texts.size(); ++i) out[i] = std::string(texts[i]);
    return out;
}

// The views point into this row's own strings, so refilling the row invalidates them as surely as
// destroying it.
std::array<std::string_view, 9> ListingRow::columnTexts() const {
    return {record.startDate, record.startTime,
            record.stopDate,  record.stopTime,
            record.duration,  suma,
            record.account,   speed,
            record.reason};
}

// The walk holds a reference to the listing, which must therefore outlive the returned function.
ListingRowWalk rowWalk(const InvoiceListing& l) {
    return [&l](const std::function<void(const ListingRow&)>& onRow) {
        for (const ListingRow& row : l.rows) onRow(row);
    };
}

void setSumaText(std::string& out, const SessionRecord& r, double rate) {
    out.clear();
    appendGeneral(out, r.amount);
    // Only "dol" and "eur" amounts get a currency sign and a lei conversion; with any other
    // currency the text is the bare amount.
    if (r.currency == "dol" || r.currency == "eur") {
        out += r.currency == "dol" ? "$ " : "€ ";
        out += leiWithVatNumber(r.amount, rate);
        out += " lei";
    }
}

std::string sumaText(const SessionRecord& r, double rate) {
    std::string s;
    setSumaText(s, r, rate);
    return s;
}

std::string speedText(double speed) {
    std::string s;
    setSpeedText(s, speed);
    return s;
}

void setSpeedText(std::string& out, double speed) {
    out.clear();
    // The limit is strict: 100 gives an empty text, 100.5 a number.
    if (speed != 0.0 && speed > 100) appendGeneral(out, speed);
}

ListingRow listingRow(const SessionRecord& r, double rate) {
    return {r, sumaText(r, rate), speedText(r.speed)};
}

// A total of 10 at rate 5 gives 50 before VAT and 9.5 + 50 = 59.5 with it.
std::string label9Text(double total, double rate) {
    return leiNumber(total * rate, rate) +
           "+TVA= " + leiNumber(total * 0.19 * rate + total * rate, rate) + " lei";
}

InvoiceListing monthListing(const SessionStore& store, double rate, std::string caption) {
    InvoiceListing l;
    fillMonthListing(l, store, rate, std::move(caption));
    return l;
}

namespace {

// What a month listing adds up, in list order (newest first): floating-point
// sums depend on the order.
struct MonthSums {
    double euro = 0.0;
    double lei = 0.0;
    std::int64_t seconds = 0;

    void add(const SessionRecord& r) {
        (r.euro() ? euro : lei) += r.amount;
        seconds += durationSeconds(r.duration);
    }
};

// The caption, totals and labels of a month listing.
void setMonthSummary(InvoiceListing& l, const MonthSums& sums, bool empty, double rate,
                     std::string caption) {
    l.caption = std::move(caption);
    l.a = "Suma totala";
    l.b = "Timp total";
    l.euroTotal = sums.euro;
    l.leiTotal = sums.lei;
    // The running sum of h:mm:ss texts, done once in seconds.
    l.totalTime = empty ? "00:00:00" : durationText(sums.seconds);
    l.a1 = formatGeneral(roundEven(l.euroTotal, 5)) + " €";
    // Keeps the unrounded sum, so a later conversion at another rate does not start from the
    // rounded figure in a1.
    l.listedEuroTotal = l.euroTotal;
    l.label9 = label9Text(l.euroTotal, rate);
    l.b1 = l.totalTime;
    l.label10Visible = l.leiTotal != 0.0;
    l.label10Set = true;
    // Without lei-priced sessions the text is emptied as well as hidden, so a listing that is
    // refilled keeps no old total.
    l.label10 = l.label10Visible ? leiNumber(l.leiTotal, rate) + " lei" : std::string();
}

void setRowTexts(ListingRow& row, double rate) {
    setSumaText(row.suma, row.record, rate);
    setSpeedText(row.speed, row.record.speed);
}

}  // namespace

void fillMonthListing(InvoiceListing& l, const SessionStore& store, double rate,
                      std::string caption) {
    const auto& recs = store.records();
    // Assigning over the rows already there keeps their strings' memory.
    l.rows.resize(recs.size());
    MonthSums sums;
    std::size_t i = 0;
    // The records are read backwards while i counts up: of three records, the last lands in row 0
    // and the first in row 2.
    for (auto it = recs.rbegin(); it != recs.rend(); ++it, ++i) {
        ListingRow& row = l.rows[i];
        row.record = *it;
        setRowTexts(row, rate);
        sums.add(*it);
    }
    setMonthSummary(l, sums, recs.empty(), rate, std::move(caption));
}

void fillMonthSummary(InvoiceListing& l, const SessionStore& store, double rate,
                      std::string caption) {
    l.rows.clear();
    MonthSums sums;
    const auto& recs = store.records();
    // Adds in the same newest-first order as fillMonthListing, so both reach the identical
    // floating-point totals.
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) sums.add(*it);
    setMonthSummary(l, sums, recs.empty(), rate, std::move(caption));
}

bool MonthFileListing::open(const std::filesystem::path& folder, std::string_view monthFileName,
                            int billingYear, double rate) {
    // Starting from a fresh summary means a refused file leaves no totals of an earlier one
    // behind, only the new caption.
    summary_ = InvoiceListing();
    summary_.caption = std::string(monthFileName);
    billingYear_ = billingYear;
    rate_ = rate;
    size_ = 0;
    if (!isPlainFileName(monthFileName)) return false;
    file_ = folder / std::string(monthFileName);
    if (checkDataFile(file_, kInvoiceFileMaxBytes) != FileRefusal::None) return false;
    std::error_code ec;
    // The error_code form reports a file that vanished since the check as a failure instead of
    // throwing.
    size_ = std::filesystem::file_size(file_, ec);
    if (ec) return false;
    // Whether it opens is known now, not halfway through a listing.
    return std::ifstream(file_, std::ios::binary).is_open();
}

bool MonthFileListing::forEachRow(const std::function<void(const ListingRow&)>& onRow) {
    ListingRow row;
    // The sums are local to the walk, so walking the rows again starts from zero and does not
    // double the totals.
    MonthSums sums;
    bool any = false;
    const bool read = forEachLineFromTheEnd(file_, size_, [&](std::string_view line) {
        // Lines that are not sessions are passed over and do not count towards any, so a file
        // holding none of them shows "00:00:00".
        if (!isSessionLine(line)) return;
        // One row object is refilled for each line, which keeps memory flat; a callback must copy
        // whatever it wants to keep.
        readSessionLine(row.record, line, billingYear_);
        setRowTexts(row, rate_);
        sums.add(row.record);
        any = true;
        onRow(row);
    });
    // This runs after a read error too, when the totals cover just the rows handed out so far. The
    // caption is moved into the parameter and back again, so it survives repeated walks.
    setMonthSummary(summary_, sums, !any, rate_, std::move(summary_.caption));
    readWhole_ = read;
    return read;
}

bool loadMonthFile(SessionStore& store, const std::filesystem::path& folder,
                   std::string_view monthFileName, int billingYear) {
    // Cleared before the name is checked, so a refused name also leaves the store empty rather
    // than holding the previous month.
    store.clear();
    if (!isPlainFileName(monthFileName)) return false;
    return store.readFile(folder / std::string(monthFileName), billingYear);
}

std::vector<ListingRow> storeRows(const SessionStore& store, double rate) {
    std::vector<ListingRow> rows;
    fillStoreRows(rows, store, rate);
    return rows;
}

void fillStoreRows(std::vector<ListingRow>& rows, const SessionStore& store, double rate) {
    const auto& recs = store.records();
    // Rows left over from a longer listing are dropped here, and the remaining ones are
    // overwritten in place.
    rows.resize(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) {
        rows[i].record = recs[i];
        setRowTexts(rows[i], rate);
    }
}

}  // namespace zelvori
