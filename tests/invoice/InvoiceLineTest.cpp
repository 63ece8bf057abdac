#include <gtest/gtest.h>

#include "invoice/InvoiceLine.h"

namespace zelvori {
namespace {

TEST(InvoiceLine, TheExampleSessionInItsFixedColumns) {
    const std::string line =
        composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 10 * 0.0139,
                           true, invoiceTail(SessionEnding::UserOrLine, true, "Dialnet", 52000));
    EXPECT_EQ(line,
              "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 0.139 eur       folosind "
              "Dialnet %52000");
    // substr counts from 0 and the column notes from 1, so column 20 is offset 19. The sum varies
    // in width, so nothing after it has a fixed column.
    EXPECT_EQ(line.substr(0, 10), "05.04.2005");  // columns 1-10
    EXPECT_EQ(line.substr(19, 3), "-->");         // 20-22
    EXPECT_EQ(line.substr(41, 4), "   |");        // 42-45
    EXPECT_EQ(line.substr(45, 8), "00:09:29");    // 46-53
    EXPECT_EQ(line.substr(53, 4), " >> ");        // 54-57
    EXPECT_EQ(line.substr(57, 5), "0.139");       // 58-
}

// An unknown account drops the number along with the name, even though both are passed in; only
// the note on an automatic disconnection survives.
TEST(InvoiceLine, TailsByHowTheSessionEndedAndWhetherTheAccountIsKnown) {
    const struct {
        SessionEnding ending;
        bool known;
        const char* tail;
    } cases[] = {
        {SessionEnding::UserOrLine, true, "       folosind Acasa %28800"},
        {SessionEnding::Program, true, "       folosind Acasa (deconectarea automata) %28800"},
        {SessionEnding::Program, false, "  (deconectarea automata)"},
        {SessionEnding::UserOrLine, false, ""},
        {SessionEnding::Recovered, true, "       folosind Acasa S-a blocat %28800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invoiceTail(c.ending, c.known, "Acasa", 28800), c.tail);
    }
}

TEST(InvoiceLine, SumsAreRoundedToFourDecimalsHalvesToEven) {
    // 1/32 and 3/32 are exact in binary, so their fourth decimal is a true half.
    EXPECT_EQ(roundSessionSum(0.03125), 0.0312);
    // 0.09375 is 937.5 ten-thousandths and goes up to the even 938, while 0.03125 is 312.5 and
    // goes down to the even 312. Rounding halves in one fixed direction would fail one of the two.
    EXPECT_EQ(roundSessionSum(0.09375), 0.0938);
    EXPECT_EQ(roundSessionSum(0.13896), 0.139);
    EXPECT_EQ(roundSessionSum(10 * 0.0139), 0.139);
    const std::string lei = composeInvoiceLine("01.01.2005 00:00:00", "01.01.2005 00:01:00",
                                               "00:01:00", 500, false, "");
    // With the currency flag false and an empty tail, the sum and its unit are all that follows
    // offset 57.
    EXPECT_EQ(lei.substr(57), "500 lei");
}

TEST(InvoiceLine, LineBreaksInAnAccountNameCannotSplitTheLine) {
    const std::string line =
        composeInvoiceLine("05.04.2005 19:00:02", "05.04.2005 19:09:31", "00:09:29", 0.1, true,
                           invoiceTail(SessionEnding::UserOrLine, true, "bad\r\nname", 0));
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST(InvoiceLine, GoodRepairsSlashDatesAndLeavesTheLayoutAlone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        // Already in the layout: unchanged.
        {"05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 1 eur",
         "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 1 eur"},
        // Each rule looks at one fixed position of the text as changed so far.
        {"5/4/2005 9:00:02-->5/4/2005 9:09:31   |00:09:29 >> 1 eur",
         " 5/04/2005 9:00:02-->5/ 4/2005 9:09:31   |00:09:29 >> 1 eur"},
        {"5/4/05 9:00:02-->5/4/05 9:09:31", " 5/04/05  9:00:02-->5/4/05 9:09:31"},
        {"", ""},
        {"5/", " 5/"},
    };
    // A date is mended only where it sits at the expected offset: the second date starts at offset
    // 21 in the second case and gains a space, but at 20 in the third and stays as it was. The
    // empty and two-character inputs check that short text is handled too.
    for (const auto& c : cases) EXPECT_EQ(good(c.in), c.out) << c.in;
}

TEST(InvoiceLine, HeaderAndSummaryBlockBytes) {
    EXPECT_EQ(invoiceHeader("Mai 2005"), std::string(16, '<') + std::string(16, ' ') + "Mai 2005" +
                                             std::string(29, ' ') + std::string(23, '>') + "\r\n" +
                                             std::string(16, ' ') + std::string(53, '-') +
                                             " \r\n   \r\n");
    EXPECT_EQ(summaryBlock(euroSummaryLine({1.25, 0}, "3:10:00", "36000")),
              "          \r\n          \r\n" + std::string(45, '*') +
                  "\r\nSuma totala: 1.25 €....Timp total conectat: 3:10:00 1€=36000\r\n");
    EXPECT_EQ(leiSummaryLine({0, 1500}, "1:00:00"),
              "Suma totala: 1500 lei....Timp total conectat: 1:00:00");
}

TEST(InvoiceLine, TheSummaryCarriesTheSumOfEveryCurrencyTheMonthWasBilledIn) {
    const struct {
        MonthTotals sums;
        const char* afterTheFact;
        const char* onTheStartDay;
    } cases[] = {
        {{0.5, 100}, "100 lei + 0.5 €", "0.5 € + 100 lei"},
        {{0.5, 0}, "0.5 €", "0.5 €"},
        {{0, 100}, "100 lei", "100 lei"},
        {{0, 0}, "0 lei", "0 €"},
        {{-0.25, 3}, "3 lei + -0.25 €", "-0.25 € + 3 lei"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leiSummaryLine(c.sums, "1:00:00"), std::string("Suma totala: ") + c.afterTheFact +
                                                         "....Timp total conectat: 1:00:00");
        EXPECT_EQ(euroSummaryLine(c.sums, "1:00:00", "4.9"),
                  std::string("Suma totala: ") + c.onTheStartDay +
                      "....Timp total conectat: 1:00:00 1€=4.9");
    }
}

TEST(InvoiceLine, TheMonthsSummaryCarriesNoNoiseOfTheAdditions) {
    double month = 0;
    for (int i = 0; i < 41; ++i) month += 0.0139;  // 0.569900000000001 to 15 digits
    EXPECT_EQ(euroSummaryLine({month, 0}, "3:10:00", "36000"),
              "Suma totala: 0.5699 €....Timp total conectat: 3:10:00 1€=36000");
    EXPECT_EQ(leiSummaryLine({0, month * 1000}, "1:00:00"),
              "Suma totala: 569.9 lei....Timp total conectat: 1:00:00");
}

}  // namespace
}  // namespace zelvori
