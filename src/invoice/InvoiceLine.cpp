/*
 * Builds the text of a month's invoice file and leaves the writing to SessionLog. A session line
 * is put together from cleaned parts and a rounded sum, then aligned as a whole; a closed month
 * gets a block around one of two summary lines, which share the wording of the sums. The functions
 * keep no state between calls.
 */
#include "invoice/InvoiceLine.h"

#include <cmath>

#include "common/Text.h"
#include "tariff/AmountText.h"

namespace zelvori {

double roundEven(double x, int decimals) {
    // An infinite or NaN amount becomes 0, so it never reaches a line as text.
    if (!std::isfinite(x)) return 0.0;
    const double scale = std::pow(10.0, decimals);
    return whole(x * scale) / scale;
}

double roundSessionSum(double x) {
    return roundEven(x, 4);
}

// Each insertion shifts what follows, so the tests must run left to right: "5/3/05 9:05:07"
// becomes " 5/3/05 9:05:07", then " 5/03/05 9:05:07", then " 5/03/05  9:05:07". A position past
// the end matches nothing, which lets SessionLog pass a start stamp alone.
std::string good(std::string s) {
    // Character positions are 1-based; "before character k" is index k - 1.
    const auto at = [&s](std::size_t pos) { return pos <= s.size() ? s[pos - 1] : '\0'; };
    if (at(2) == '/') s.insert(0, " ");
    if (at(5) == '/') s.insert(3, "0");
    if (at(11) == ':') s.insert(9, " ");
    // These three expect the stop at character 24: a start of 20 characters, such as " 5/03/05
    // 9:05:07 AM", and the arrow.
    if (at(25) == '/') s.insert(23, " ");
    if (at(28) == '/') s.insert(26, "0");
    if (at(34) == ':') s.insert(32, " ");
    return s;
}

std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented letters would turn into blanks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return out;
}

std::string invoiceTail(SessionEnding ending, bool accountKnown, std::string_view account,
                        double speed) {
    const std::string user = "       folosind " + oneLine(account);
    const std::string speedText = " %" + formatGeneral(speed);
    switch (ending) {
        case SessionEnding::UserOrLine:
            return accountKnown ? user + speedText : std::string();
        case SessionEnding::Program:
            return accountKnown ? user + " (deconectarea automata)" + speedText
                                : std::string("  (deconectarea automata)");
        case SessionEnding::Recovered:
            // accountKnown is not consulted here: a recovered session names whatever account it
            // was given.
            return user + " S-a blocat" + speedText;
    }
    return {};
}

std::string composeInvoiceLine(std::string_view start, std::string_view stop,
                               std::string_view duration, double sum, bool euroTariff,
                               std::string_view tail) {
    std::string line = oneLine(start);
    // SessionLog finds a session again by its start followed directly by this arrow, so nothing
    // may come between them.
    line += "-->";
    line += oneLine(stop);
    line += "   |";
    line += oneLine(duration);
    line += " >> ";
    line += formatGeneral(roundSessionSum(sum));
    line += euroTariff ? " eur" : " lei";
    line += oneLine(tail);
    return good(std::move(line));
}

std::string invoiceFileName(std::string_view monthName, int year) {
    return std::string(monthName) + " " + std::to_string(year);
}

std::string invoiceHeader(std::string_view fileName) {
    std::string h = std::string(16, '<') + std::string(16, ' ') + std::string(fileName) +
                    std::string(29, ' ') + std::string(23, '>');
    h += kLineEnd;
    h += std::string(16, ' ') + std::string(53, '-') + " ";
    h += kLineEnd;
    h += "   ";
    h += kLineEnd;
    return h;
}

std::string summaryBlock(std::string_view summaryLine) {
    std::string b;
    const std::string blank(10, ' ');
    b += blank;
    b += kLineEnd;
    b += blank;
    b += kLineEnd;
    b += std::string(45, '*');
    b += kLineEnd;
    b += oneLine(summaryLine);
    b += kLineEnd;
    return b;
}

namespace {

// "1.5 €", "1500 lei", or "1500 lei + 1.5 €" for a month that had both: a
// month closed in one currency's form still shows what was spent in the
// other. A month with no sum at all shows 0 in the form's own currency.
std::string sumsText(MonthTotals sums, bool euroFirst) {
    const std::string euro = formatGeneral(roundTotal(sums.euro)) + " €";
    const std::string lei = formatGeneral(roundTotal(sums.lei)) + " lei";
    // Tested after rounding, so a remainder that rounds away counts as no sum.
    const bool hasEuro = roundTotal(sums.euro) != 0.0;
    const bool hasLei = roundTotal(sums.lei) != 0.0;
    const std::string& first = euroFirst ? euro : lei;
    const std::string& second = euroFirst ? lei : euro;
    const bool hasFirst = euroFirst ? hasEuro : hasLei;
    const bool hasSecond = euroFirst ? hasLei : hasEuro;
    if (hasFirst && hasSecond) return first + " + " + second;
    // With euroFirst, 0 euro and 1500 lei give "1500 lei"; two zeros give "0 €".
    return hasSecond ? second : first;
}

}  // namespace

std::string euroSummaryLine(MonthTotals sums, std::string_view monthTime,
                            std::string_view rateText) {
    return "Suma totala: " + sumsText(sums, true) +
           "....Timp total conectat: " + std::string(monthTime) + " 1€=" + std::string(rateText);
}

std::string leiSummaryLine(MonthTotals sums, std::string_view monthTime) {
    return "Suma totala: " + sumsText(sums, false) +
           "....Timp total conectat: " + std::string(monthTime);
}

}  // namespace zelvori
