/*
 * Checks the text form of an invoice, first one session row and then the whole sheet. Rows are
 * made by `listingRow` from a fixed session, so the printed text depends on its formatting as well
 * as on `printedRow`. `invoicePrintout` returns lines in a fixed order, which the tests address by
 * index.
 */
#include <gtest/gtest.h>

#include "billing/InvoicePrintout.h"

namespace zelvori {
namespace {

ListingRow row(const std::string& account) {
    SessionRecord r;
    r.startDate = "02.05.2005";
    r.startTime = "10:00:00";
    r.stopDate = "02.05.2005";
    r.stopTime = "10:10:00";
    r.duration = "00:10:00";
    r.amount = 0.1;
    r.currency = "eur";
    r.account = account;
    r.speed = 52000;
    r.reason = "S-a blocat";
    return listingRow(r, 40000);
}

TEST(InvoicePrintout, RowsWithAndWithoutAnAccount) {
    const std::string bare = "02.05.2005  10:00:00  02.05.2005  10:10:00  00:10:00  0.1€ 4760 lei";
    EXPECT_EQ(printedRow(row("")), bare);
    // 68 characters already: no padding, three blanks and the trimmed account.
    EXPECT_EQ(printedRow(row(" Acasa ")), bare + "   Acasa");

    ListingRow lei = row("Acasa");
    lei.suma = "5";
    const std::string shortLine = "02.05.2005  10:00:00  02.05.2005  10:10:00  00:10:00  5";
    // The line is 55 characters long, 8 short of 63, and each missing one is made up by two
    // blanks: 16, then the three before the account.
    EXPECT_EQ(printedRow(lei),
              shortLine + std::string((63 - shortLine.size()) * 2, ' ') + "   Acasa");
}

TEST(InvoicePrintout, FromTheCaptionToTheSignature) {
    InvoiceListing l;
    l.caption = "Mai 2005";
    l.rows = {row("")};
    l.a1 = "0.1 €";
    l.label9 = "4000+TVA= 4760";
    const auto lines = invoicePrintout(l, "40000");
    // Caption, three blank lines, the single row, two lines, the total at index 7, three lines and
    // the signature: 12. Another row would shift the total.
    ASSERT_EQ(lines.size(), 1u + 3 + 1 + 2 + 1 + 3 + 1);
    EXPECT_EQ(lines[0].text, "Mai 2005");
    EXPECT_TRUE(lines[0].bold && lines[0].underline);
    EXPECT_EQ(lines[0].pointSize, 14);
    EXPECT_EQ(lines[1].text, "        ");
    EXPECT_EQ(lines[4].pointSize, 10);
    EXPECT_EQ(lines[7].text, "TOTAL: 0.1 €>>4000+TVA= 4760 lei  1€=40000 lei");
    EXPECT_EQ(lines[7].pointSize, 13);
    EXPECT_EQ(lines.back().text, "Quorvane Software Zelvori 2.73");
    EXPECT_TRUE(lines.back().bold);

    // As the invoice window writes it, `Label9` ends with its unit: said once.
    l.label9 = label9Text(0.1, 40000);
    ASSERT_EQ(l.label9, "4000+TVA= 4760 lei");
    EXPECT_EQ(invoicePrintout(l, "40000")[7].text,
              "TOTAL: 0.1 €>>4000+TVA= 4760 lei  1€=40000 lei");
}

}  // namespace
}  // namespace zelvori
