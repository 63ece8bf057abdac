#pragma once

#include <vector>

#include "billing/InvoicePrintout.h"

namespace zelvori {

// One printed line placed on its page, positions in inches from the paper's
// top left corner (the top of the line's text).
struct PlacedLine {
    PrintLine line;
    int page = 0;
    double x = 0;
    double y = 0;
};

// The printout laid out as the printer fills it: the first line 2.5 in from
// the left and 1 in from the top, every further line at the left margin under
// the one before, a new page when a line would pass the bottom margin.
struct PrintLayout {
    static constexpr double kFirstX = 2.5;
    static constexpr double kFirstY = 1.0;
    static constexpr double kLeft = 0.5;
    static constexpr double kTop = 0.5;
    static constexpr double kBottomMargin = 0.5;

    std::vector<PlacedLine> lines;
    int pages = 1;
};

// The height of a line of Arial at that size, in inches.
double lineHeightInches(int pointSize);

PrintLayout layoutPrintout(const std::vector<PrintLine>& lines, double pageHeightInches);

}  // namespace zelvori
