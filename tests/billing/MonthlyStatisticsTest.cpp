/*
 * Checks the yearly summary, which reads the month files of one year and combines their totals
 * with the rate stored for each month. Euro and lei sums are kept apart, while the time covers
 * sessions in both.
 */
#include <gtest/gtest.h>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/MonthlyStatistics.h"

namespace zelvori {
namespace {

using test::sessionLine;

TEST(MonthlyStatistics, OneRowPerMonthFileOfTheBillingYear) {
    test::TempConfigHome home;
    test::TempDir dir;
    auto reg = Registry::openDefault().registry;
    SettingsStore store(*reg);
    const auto folder = dir.path() / "Facturi";
    test::writeMonthFile(folder, "Aprilie 2005",
                         {sessionLine("02.04.2005 10:00:00", "00:10:00", "500", "lei"),
                          sessionLine("03.04.2005 10:00:00", "00:20:00", "250", "lei")},
                         true);
    test::writeMonthFile(folder, "Martie 2005",
                         {sessionLine("02.03.2005 10:00:00", "01:00:00", "0.123456", "eur"),
                          sessionLine("03.03.2005 10:00:00", "00:30:00", "0.1", "dol"),
                          sessionLine("04.03.2005 10:00:00", "00:30:00", "100", "lei")});
    test::writeMonthFile(folder, "Martie 2004",
                         {sessionLine("02.03.2004 10:00:00", "01:00:00", "9", "eur")});
    store.set("Curs Dolar", "Martie 2005", "40000");

    const auto rows = monthlyStatistics(folder, 2005, store);
    // Martie comes first although Aprilie was written first: rows follow the calendar. The 2004
    // file is left out.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Martie");
    EXPECT_EQ(rows[0].euroTotal, 0.22346);  // rounded to 5 decimals
    EXPECT_EQ(rows[0].time, "2:00:00");
    EXPECT_EQ(rows[0].rateText(), "40000");
    // 0.123456 and the "dol" 0.1 make 0.22346 €, which at 40000 is 8938.4, shown as 8938 without
    // TVA.
    EXPECT_EQ(rows[0].suma(), "0.22346€ > 8938 lei+ 100 lei");
    EXPECT_EQ(rows[1].name, "Aprilie");
    // No rate was stored for Aprilie, so it reads as 0 and the euro part converts to 0 lei.
    EXPECT_EQ(rows[1].rate, 0);
    EXPECT_EQ(rows[1].suma(), "0€ > 0 lei+ 750 lei");
    EXPECT_EQ(rows[1].time, "0:30:00");
    EXPECT_TRUE(monthlyStatistics(folder, 2006, store).empty());
}

}  // namespace
}  // namespace zelvori
