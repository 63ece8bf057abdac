/*
 * Exercises the path from choosing a month file to showing its invoice: listing the files, fixing
 * the exchange rate, opening the month and adding up one account. The fixture gives each test a
 * fresh temporary folder and a settings store; month files are written there first, then read back
 * through a `SessionStore`. The rate is the state that outlives a call: it is kept in the settings
 * per month, so the order of openings decides the result.
 */
#include <gtest/gtest.h>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/InvoiceOpening.h"
#include "common/MonthNames.h"

namespace zelvori {
namespace {

using test::sessionLine;

class InvoiceOpeningTest : public ::testing::Test {
protected:
    // Members are built in declaration order: `store` dereferences `reg` and `folder` uses `dir`,
    // so neither may move above what it needs.
    test::TempConfigHome home;
    test::TempDir dir;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    std::filesystem::path folder = dir.path() / "Facturi";
};

TEST_F(InvoiceOpeningTest, ThePickerListsNewestFirstFromTheBillingYear) {
    for (int y = 2001; y <= 2005; ++y) {
        for (int m = 1; m <= 12; ++m)
            test::writeMonthFile(folder, getluna(m) + " " + std::to_string(y), {});
    }
    // 2005 gives only 12 names, so the search goes back one more year, and the files of 2001 to
    // 2003 stay out.
    const auto list = monthPickerList(folder, 2005);
    ASSERT_EQ(list.size(), 24u);  // the 14th file is found in 2004, which is listed whole
    EXPECT_EQ(list.front(), "Decembrie 2005");
    EXPECT_EQ(list.back(), "Ianuarie 2004");

    // The current year's invoices are listed, whatever year it is.
    test::writeMonthFile(folder, "Mai 2026", {});
    test::writeMonthFile(folder, "Aprilie 2026", {});
    const auto now = monthPickerList(folder, 2026);
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(now[0], "Mai 2026");
    EXPECT_EQ(now[1], "Aprilie 2026");
    // The search runs backwards from the given year, so files from 2001 on are not seen from 2000.
    EXPECT_TRUE(monthPickerList(folder, 2000).empty());
    EXPECT_TRUE(monthPickerList(dir.path() / "none", 2026).empty());
}

TEST_F(InvoiceOpeningTest, AnInvoiceKeepsTheRateOfTheDayItWasFirstOpened) {
    EXPECT_EQ(invoiceRateText(store, "Mai 2005", "36000.50 lei"), "36000.50 lei");
    // The first call returns the text as typed but stores the bare number, which later calls
    // return whatever rate they are offered.
    EXPECT_EQ(store.get("Curs Dolar", "Mai 2005"), "36000.5");
    EXPECT_EQ(invoiceRateText(store, "Mai 2005", "41000"), "36000.5");
    EXPECT_TRUE(rateTooLarge("100000"));
    EXPECT_FALSE(rateTooLarge("99999"));
    EXPECT_FALSE(rateTooLarge("abc"));
}

TEST_F(InvoiceOpeningTest, OpeningAnInvoiceListsItAtItsOwnRate) {
    test::writeMonthFile(folder, "Mai 2005",
                         {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.1", "eur", "Acasa")});
    SessionStore sessions;
    const OpenedInvoice first = afis_factura(store, sessions, folder, "Mai 2005", "40000", 2005);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.rateText, "40000");
    EXPECT_EQ(first.listing.caption, "Mai 2005");
    // 0.1 € at 40000 is 4000 lei, and 19% TVA makes it 4760.
    EXPECT_EQ(first.listing.label9, "4000+TVA= 4760 lei");
    const OpenedInvoice later = afis_factura(store, sessions, folder, "Mai 2005", "50000", 2005);
    EXPECT_EQ(later.rateText, "40000");
    EXPECT_FALSE(afis_factura(store, sessions, folder, "Iunie 2005", "1", 2005).found);
}

TEST_F(InvoiceOpeningTest, AccountMonthTotalsCountOnlyEuroSessions) {
    test::writeMonthFile(folder, "Mai 2005",
                         {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.1", "eur", "Acasa"),
                          sessionLine("03.05.2005 10:00:00", "00:50:00", "0.25", "dol", " Acasa"),
                          sessionLine("04.05.2005 10:00:00", "00:20:00", "300", "lei", "Acasa"),
                          sessionLine("05.05.2005 10:00:00", "00:20:00", "300", "lei", "Lei")});
    SessionStore sessions;
    const auto acasa = accountMonthTotals(sessions, folder, "Mai 2005", 2005, "Acasa ");
    ASSERT_TRUE(acasa.has_value());
    // "eur" and "dol" both count as euro: 0.1 + 0.25, and 10 + 50 minutes. The 20-minute lei
    // session adds neither money nor time, and blanks around the account name are ignored on both
    // sides.
    EXPECT_EQ(acasa->amountText, "0.35");
    EXPECT_EQ(acasa->time, "1:00:00");
    EXPECT_EQ(sessions.count(), 4u);  // the store keeps the month
    const auto lei = accountMonthTotals(sessions, folder, "Mai 2005", 2005, "Lei");
    ASSERT_TRUE(lei.has_value());
    // A month that was read but has no euro session for the account still gives a value, with an
    // empty time; only a month without a file gives none.
    EXPECT_EQ(lei->amountText, "0");
    EXPECT_EQ(lei->time, "");
    EXPECT_FALSE(accountMonthTotals(sessions, folder, "Iunie 2005", 2005, "Acasa").has_value());
}

TEST(InvoiceOpening, FillerBlanks) {
    // Each unit is two blanks, and a negative count gives an empty string.
    EXPECT_EQ(fillerBlanks(3), "      ");
    EXPECT_EQ(fillerBlanks(0), "");
    EXPECT_EQ(fillerBlanks(255), std::string(510, ' '));
    EXPECT_EQ(fillerBlanks(-4), "");
}

}  // namespace
}  // namespace zelvori
