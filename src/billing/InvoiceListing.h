#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "invoice/SessionStore.h"

namespace zelvori {

// The column headers of the session list, in order.
inline constexpr std::array<std::string_view, 9> kListingColumns = {
    "Data Start", "Ora",    "Data Stop",        "Ora", "Durata", "Suma",
    "Cont",       "Viteza", "Motiv deconectare"};

// One row of the session list: the session and the texts of its nine columns.
struct ListingRow {
    SessionRecord record;
    std::string suma;   // the "Suma" column
    std::string speed;  // the "Viteza" column, empty for 0 and for 100 or less

    std::array<std::string, 9> columns() const;
    // The same texts, not copied: they live as long as the row.
    std::array<std::string_view, 9> columnTexts() const;
};

// What the invoice window shows for one listing: the rows in list order and
// the strip above them. A label that is not shown has an empty text and
// its flag clear.
struct InvoiceListing {
    std::string caption;
    std::vector<ListingRow> rows;
    double euroTotal = 0.0;
    double leiTotal = 0.0;
    std::string totalTime = "00:00:00";

    std::string a;        // caption of the amount: "Suma totala", or "Suma " + account
    std::string b;        // caption of the time: "Timp total", or "Timp " + account
    std::string a1;       // `a1(1)`
    std::string label9;   // `Label9`: lei without and with VAT
    std::string label10;  // `Label10`: lei total of lei-priced sessions
    bool label10Visible = false;
    // False when the listing leaves `Label10` as the window had it.
    bool label10Set = true;
    std::string b1;  // `b1`
    // The euro total that a change of rate converts again; empty when the
    // listing leaves the window's figure as it was.
    std::optional<double> listedEuroTotal;
};

// Hands every row of a listing, in list order, to the function it is given:
// the rows of an InvoiceListing, or rows made one at a time.
using ListingRowWalk = std::function<void(const std::function<void(const ListingRow&)>&)>;
ListingRowWalk rowWalk(const InvoiceListing& listing);

// The "Suma" text: the amount, and for euro the lei with VAT at `rate`.
std::string sumaText(const SessionRecord& r, double rate);
void setSumaText(std::string& out, const SessionRecord& r, double rate);
// The "Viteza" text.
std::string speedText(double speed);
void setSpeedText(std::string& out, double speed);
ListingRow listingRow(const SessionRecord& r, double rate);
// `Label9`: total x rate, "+TVA= ", total x rate with 19 % VAT, " lei".
std::string label9Text(double total, double rate);

// The month listing of the sessions in the store (newest first) with its totals.
InvoiceListing monthListing(const SessionStore& store, double rate, std::string caption);
// The same into a listing the window keeps: a new rate lists the month again
// on every keystroke, and refilling reuses the rows' memory.
void fillMonthListing(InvoiceListing& into, const SessionStore& store, double rate,
                      std::string caption);

// The month listing of a month file, as loadMonthFile then monthListing
// give it, made one row at a time as the file is read from its end: a long
// month is never held, neither as rows nor as text. For printing, not keeping.
class MonthFileListing {
public:
    // False when the file is no month file that can be read.
    bool open(const std::filesystem::path& folder, std::string_view monthFileName, int billingYear,
              double rate);
    // The caption, and after a walk through the rows the totals and labels;
    // it holds no rows.
    const InvoiceListing& summary() const { return summary_; }
    // Every row in list order (newest first), a row lasting only for its
    // call; the walk sums them into the summary. False on a read error.
    bool forEachRow(const std::function<void(const ListingRow&)>& onRow);
    // False when the last walk met a read error and stopped short.
    bool readWhole() const { return readWhole_; }
    ListingRowWalk rows() {
        return [this](const std::function<void(const ListingRow&)>& onRow) { forEachRow(onRow); };
    }

private:
    std::filesystem::path file_;
    // The size when opened: a session the program appends meanwhile waits
    // for the next listing, and every walk sees the same lines.
    std::uintmax_t size_ = 0;
    int billingYear_ = 0;
    double rate_ = 0.0;
    bool readWhole_ = true;
    InvoiceListing summary_;
};

// The caption, totals and labels of the month listing, without its rows: for
// a list that makes its rows' texts as it shows them.
void fillMonthSummary(InvoiceListing& into, const SessionStore& store, double rate,
                      std::string caption);

// Empties the store and fills it from a month file; false when the file
// cannot be read (the store is then empty).
bool loadMonthFile(SessionStore& store, const std::filesystem::path& folder,
                   std::string_view monthFileName, int billingYear);

// Rows of the whole store in store order (after a sort); the totals are not
// recomputed.
std::vector<ListingRow> storeRows(const SessionStore& store, double rate);
// The same into rows a window keeps, reusing their memory.
void fillStoreRows(std::vector<ListingRow>& into, const SessionStore& store, double rate);

}  // namespace zelvori
