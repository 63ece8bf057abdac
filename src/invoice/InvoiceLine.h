#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// How a session ended, which decides the tail of its invoice line.
enum class SessionEnding {
    UserOrLine,  // the user hung up or the line dropped
    Program,     // the scheduled or automatic disconnect hung up
    Recovered,   // written out at the next start: the program stopped during it
};

// Invoice lines end with CR LF, as the files have always been written.
inline constexpr std::string_view kLineEnd = "\r\n";

// x rounded to 4 decimals, halves to the even neighbour: the amount a session
// line carries.
double roundSessionSum(double x);
// x rounded to `decimals` places, halves to the even neighbour.
double roundEven(double x, int decimals);

// Puts dates written with "/" and one-digit days or months back into the
// fixed columns. Lines already in the layout pass unchanged.
std::string good(std::string line);

// The text after the currency: "       folosind NAME %SPEED" and its other forms.
std::string invoiceTail(SessionEnding ending, bool accountKnown, std::string_view account,
                        double speed);

// One session line, without its line end, already passed through good().
// start and stop are "dd.mm.yyyy hh:mm:ss"; duration is "hh:mm:ss".
std::string composeInvoiceLine(std::string_view start, std::string_view stop,
                               std::string_view duration, double sum, bool euroTariff,
                               std::string_view tail);

// "Mai 2005": the month's invoice file name, also its key in "Curs Dolar".
std::string invoiceFileName(std::string_view monthName, int year);

// The three lines that open a new month file, each ended by CR LF.
std::string invoiceHeader(std::string_view fileName);

// The block that closes a month: two blank lines, the stars and the summary line.
std::string summaryBlock(std::string_view summaryLine);
// What a billing month cost, in each currency its tariffs priced in.
struct MonthTotals {
    double euro = 0.0;
    double lei = 0.0;
};
// The summary of a month closed on its billing start day (totals and the euro rate).
std::string euroSummaryLine(MonthTotals sums, std::string_view monthTime,
                            std::string_view rateText);
// The summary of a month closed after the fact (totals).
std::string leiSummaryLine(MonthTotals sums, std::string_view monthTime);

// Control characters (line breaks above all) would split a line in two; they
// become blanks in any text that goes into a line.
std::string oneLine(std::string_view text);

}  // namespace zelvori
