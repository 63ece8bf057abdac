#include "billing/ui/PrintLayout.h"

namespace zelvori {

double lineHeightInches(int pointSize) {
    return pointSize * 1.15 / 72.0;
}

PrintLayout layoutPrintout(const std::vector<PrintLine>& lines, double pageHeightInches) {
    PrintLayout out;
    out.lines.reserve(lines.size());
    int page = 0;
    double y = PrintLayout::kFirstY;
    bool first = true;
    for (const auto& l : lines) {
        const double h = lineHeightInches(l.pointSize);
        if (!first && y + h > pageHeightInches - PrintLayout::kBottomMargin) {
            ++page;
            y = PrintLayout::kTop;
        }
        out.lines.push_back({l, page, first ? PrintLayout::kFirstX : PrintLayout::kLeft, y});
        y += h;
        first = false;
    }
    out.pages = page + 1;
    return out;
}

}  // namespace zelvori
