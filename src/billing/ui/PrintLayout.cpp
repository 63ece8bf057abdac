/*
 * Turns a list of printed lines into positions on pages. The overload that knows the paper width
 * first cuts long lines with breakLine, then hands the pieces to the plain overload, which stacks
 * them and starts new pages, and last shifts the continuation pieces in. Breaking comes first so
 * that the extra lines count towards the page height.
 */
#include "billing/ui/PrintLayout.h"

namespace zelvori {
namespace {

// True for UTF-8 bytes of the form 10xxxxxx, which must stay with the byte before them: in 0xC4
// 0x83 only the second is one.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The pieces of `text` that each fit `width` (the first) or `restWidth`.
std::vector<std::string> breakLine(const PrintLine& line, double width, double restWidth,
                                   const PrintMeasure& measure) {
    std::vector<std::string> pieces;
    std::string_view rest = line.text;
    double avail = width;
    while (measure(line, rest) > avail) {
        std::size_t fit = 0;        // end of the longest prefix that fits
        std::size_t lastBlank = 0;  // end of the text before the last blank within it
        // If each character is 1 wide and 4 are available, "ab cd ef" gives fit 4 and lastBlank 2:
        // "ab" is cut off and "cd ef" goes round again with restWidth.
        for (std::size_t end = 1; end <= rest.size(); ++end) {
            if (end < rest.size() && continuationByte(rest[end])) continue;
            if (measure(line, rest.substr(0, end)) > avail) break;
            fit = end;
            // Leading blanks are no place to break, as the piece before them would be empty.
            if (end < rest.size() && rest[end] == ' ' && !trimBlanks(rest.substr(0, end)).empty())
                lastBlank = end;
        }
        std::size_t cut = lastBlank != 0 ? lastBlank : fit;
        if (cut == 0) {  // not even one character fits: it goes alone
            cut = 1;
            while (cut < rest.size() && continuationByte(rest[cut])) ++cut;
        }
        const std::string_view piece = trimBlanks(rest.substr(0, cut));
        if (!piece.empty()) pieces.emplace_back(piece);
        rest = trimBlanks(rest.substr(cut));
        avail = restWidth;
        if (rest.empty()) return pieces;
    }
    pieces.emplace_back(rest);
    return pieces;
}

}  // namespace

double lineHeightInches(int pointSize) {
    // An inch has 72 points, so 12 points give about 0.192 inches.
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
        // On 11-inch paper, 49 lines of 12 points fit on the first page and 52 on later ones,
        // which start higher. The first line is never moved on, so page 0 is not left empty.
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

PrintLayout layoutPrintout(const std::vector<PrintLine>& lines, double pageHeightInches,
                           double pageWidthInches, const PrintMeasure& measure) {
    std::vector<PrintLine> broken;
    std::vector<bool> continued;
    broken.reserve(lines.size());
    bool first = true;
    for (const auto& l : lines) {
        // On paper 8.5 inches wide the first line gets 5.5 inches, the others 7.5 and
        // continuations 7.
        const double x = first ? PrintLayout::kFirstX : PrintLayout::kLeft;
        const double right = pageWidthInches - PrintLayout::kRightMargin;
        const auto pieces = breakLine(
            l, right - x, right - PrintLayout::kLeft - PrintLayout::kContinuationIndent, measure);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            PrintLine piece = l;
            piece.text = pieces[i];
            broken.push_back(std::move(piece));
            continued.push_back(i > 0);
        }
        first = false;
    }
    PrintLayout out = layoutPrintout(broken, pageHeightInches);
    // `continued` matches out.lines index by index, because the plain overload places each piece
    // once and in order.
    for (std::size_t i = 1; i < out.lines.size(); ++i) {
        if (continued[i]) out.lines[i].x = PrintLayout::kLeft + PrintLayout::kContinuationIndent;
    }
    return out;
}

}  // namespace zelvori
