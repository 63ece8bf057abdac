#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "billing/InvoiceListing.h"

namespace zelvori {

// One printed line: its text and font (Arial throughout).
struct PrintLine {
    std::string text;
    int pointSize = 10;
    bool bold = false;
    bool underline = false;
};

// The printed invoice, from the caption down to the signature line, in the
// order the printer receives it. The first line is printed 2.5 in from the
// left and 1 in from the top; the rest follow one under the other.
std::vector<PrintLine> invoicePrintout(const InvoiceListing& listing, std::string_view rateText);

// One session as printed: start date, then two blanks before each of the
// next five columns, and the account padded out past column 63.
std::string printedRow(const ListingRow& row);

}  // namespace zelvori
