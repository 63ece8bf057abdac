#pragma once

#include <functional>
#include <string_view>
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
    static constexpr double kRightMargin = 0.5;
    // A line too long for the paper goes on under itself, this far in.
    static constexpr double kContinuationIndent = 0.5;

    std::vector<PlacedLine> lines;
    int pages = 1;
};

// The height of a line of Arial at that size, in inches.
double lineHeightInches(int pointSize);

PrintLayout layoutPrintout(const std::vector<PrintLine>& lines, double pageHeightInches);

// The width in inches of a text in a line's font.
using PrintMeasure = std::function<double(const PrintLine& font, std::string_view text)>;

// The same, on paper of a known width: a line that would pass the right
// margin (a long account name) is broken at a blank, or between characters
// when a word alone is too long, and goes on in the lines under it.
PrintLayout layoutPrintout(const std::vector<PrintLine>& lines, double pageHeightInches,
                           double pageWidthInches, const PrintMeasure& measure);

}  // namespace zelvori
