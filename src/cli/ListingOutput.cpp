/*
 * Writes an invoice listing as JSON or as an aligned text table. The short overloads walk the rows
 * a listing already holds; the others take a row walk, so that rows can be printed while they are
 * being produced. JSON needs one walk and the table two, the first to measure the columns. Text is
 * collected in a shared buffer that is written out in large pieces between rows, and its
 * destructor writes what is left when the function returns.
 */
#include "cli/ListingOutput.h"

#include <algorithm>
#include <array>

#include "cli/OutputText.h"
#include "common/PrintableText.h"
#include "common/Text.h"
#include "tariff/AmountText.h"

namespace zelvori::cli {
namespace {

// Output is gathered into pieces of about this size and written whole: a
// month of 100,000 sessions would otherwise make a million small writes.
constexpr std::size_t kPieceBytes = 1 << 20;

// Not copyable, because a copy would write the same gathered text a second time when destroyed.
class Pieces {
public:
    // The extra 4096 bytes leave room for the row that crosses the limit, since fullness is
    // checked only after a row is added.
    explicit Pieces(std::ostream& out) : out_(out) { text_.reserve(kPieceBytes + 4096); }
    ~Pieces() { flush(); }
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    std::string& text() { return text_; }
    // Writes what is gathered once a piece is full.
    void maybeFlush() {
        if (text_.size() >= kPieceBytes) flush();
    }
    void flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        // Clearing keeps the string object itself, so references from text() stay valid across
        // flushes.
        text_.clear();
    }

private:
    std::ostream& out_;
    std::string text_;
};

// The characters a cell shows as once its control characters are '?'.
std::size_t cellWidth(std::string_view cell) {
    return printableWidth(cell);
}

}  // namespace

void printListingJson(std::ostream& out, const InvoiceListing& l) {
    printListingJson(out, l, rowWalk(l));
}

void printListingTable(std::ostream& out, const InvoiceListing& l) {
    printListingTable(out, l, rowWalk(l));
}

void printListingJson(std::ostream& stream, const InvoiceListing& l, const ListingRowWalk& rows) {
    Pieces pieces(stream);
    std::string& out = pieces.text();
    // The name passed in carries its own punctuation, brace or comma included; only the value is
    // escaped.
    const auto text = [&out](std::string_view name, std::string_view value) {
        out += name;
        appendJsonString(out, value);
    };
    const auto number = [&out](std::string_view name, double value) {
        out += name;
        appendGeneral(out, value);
    };
    text("{\"caption\":", l.caption);
    out += ",\"rows\":[";
    bool first = true;
    rows([&](const ListingRow& row) {
        const auto& r = row.record;
        if (!first) out += ',';
        first = false;
        text("{\"start_date\":", r.startDate);
        text(",\"start_time\":", r.startTime);
        text(",\"stop_date\":", r.stopDate);
        text(",\"stop_time\":", r.stopTime);
        text(",\"duration\":", r.duration);
        number(",\"amount\":", r.amount);
        text(",\"currency\":", r.currency);
        text(",\"account\":", r.account);
        number(",\"speed\":", r.speed);
        text(",\"reason\":", r.reason);
        text(",\"suma\":", row.suma);
        out += '}';
        pieces.maybeFlush();
    });
    number("],\"euro_total\":", roundTotal(l.euroTotal));
    number(",\"lei_total\":", roundTotal(l.leiTotal));
    text(",\"total_time\":", l.totalTime);
    text(",\"a1\":", l.a1);
    text(",\"Label9\":", l.label9);
    // The key stays in the object when the label is hidden, with an empty text as its value.
    text(",\"Label10\":", l.label10Visible ? std::string_view(l.label10) : std::string_view());
    text(",\"b1\":", l.b1);
    out += "}\n";
}

void printListingTable(std::ostream& stream, const InvoiceListing& l, const ListingRowWalk& rows) {
    constexpr std::size_t kColumns = kListingColumns.size();
    std::array<std::size_t, kColumns> width{};
    for (std::size_t c = 0; c < kColumns; ++c) width[c] = cellWidth(kListingColumns[c]);
    // First walk: widens each column to its widest cell, starting from the headings.
    rows([&width](const ListingRow& row) {
        const auto cells = row.columnTexts();
        for (std::size_t c = 0; c < kColumns; ++c)
            width[c] = std::max(width[c], cellWidth(cells[c]));
    });

    Pieces pieces(stream);
    std::string& out = pieces.text();
    appendWithoutControls(out, l.caption);
    out += "\n\n";
    const auto line = [&](const std::array<std::string_view, kColumns>& cells) {
        // Marks where this line begins, so that trimming trailing spaces cannot reach into earlier
        // text.
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < kColumns; ++c) {
            appendWithoutControls(out, cells[c]);
            // Fills up to the column width plus a gap of 2: a cell of 7 in a column of 10 gets 5
            // spaces. The subtraction is unsigned, so the second walk must give the same rows as
            // the first, or a wider cell would make it wrap.
            if (c + 1 < kColumns) out.append(width[c] - cellWidth(cells[c]) + 2, ' ');
        }
        while (out.size() > start && out.back() == ' ') out.pop_back();
        out += '\n';
    };
    line(kListingColumns);
    rows([&](const ListingRow& row) {
        line(row.columnTexts());
        pieces.maybeFlush();
    });
    out += '\n';
    appendWithoutControls(out, l.a);
    out += ": ";
    out += l.a1;
    out += "  (";
    out += l.label9;
    out += ")\n";
    if (l.label10Visible) {
        out += "Sesiuni in lei: ";
        out += l.label10;
        out += '\n';
    }
    appendWithoutControls(out, l.b);
    out += ": ";
    out += l.b1;
    out += '\n';
}

}  // namespace zelvori::cli
