/*
 * Lays an invoice listing out as lines of text with their fonts, ready to be sent to a printer one
 * after the other. The caption, the session rows, the total with its rate and the signature are
 * appended in print order, so moving a push_back moves the line on paper.
 */
#include "billing/InvoicePrintout.h"

#include "common/Text.h"

namespace zelvori {
namespace {

// Characters, not bytes: "€" is one character of the printed line.
std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) {
        // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts the three bytes
        // of "€" once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

void blanks(std::vector<PrintLine>& out, int pointSize, bool bold) {
    for (int i = 0; i < 3; ++i) out.push_back({std::string(8, ' '), pointSize, bold, false});
}

}  // namespace

std::string printedRow(const ListingRow& row) {
    const auto cols = row.columns();
    std::string line = cols[0];
    for (std::size_t c = 1; c <= 5; ++c) line += "  " + cols[c];
    const std::string_view account = trim(cols[6]);
    if (!cols[6].empty()) {
        const std::size_t len = characters(line);
        // In Arial a blank is half as wide as a digit, so two stand for each missing character: a
        // line of 60 gets 6. A line of 63 or more gets only the three blanks below.
        if (len < 63) line += std::string((63 - len) * 2, ' ');
        line += "   ";
        line += account;
    }
    return line;
}

std::vector<PrintLine> invoicePrintout(const InvoiceListing& l, std::string_view rateText) {
    std::vector<PrintLine> out;
    out.push_back({l.caption, 14, true, true});
    blanks(out, 12, false);
    for (const auto& row : l.rows) out.push_back({printedRow(row), 10, false, false});
    out.push_back({"", 10, false, false});
    out.push_back({"", 10, false, false});
    // `Label9` already ends with its unit; a second one would read "lei lei".
    std::string total = "TOTAL: " + l.a1 + ">>" + l.label9;
    if (!total.ends_with(" lei")) total += " lei";
    out.push_back({total + "  1€=" + std::string(rateText) + " lei", 13, true, false});
    blanks(out, 13, true);
    out.push_back({"Quorvane Software Zelvori 2.73", 10, true, false});
    return out;
}

}  // namespace zelvori
