#include <gtest/gtest.h>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/InvoiceListing.h"

namespace zelvori {
namespace {

using test::sessionLine;

class InvoiceListingTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path folder = dir.path() / "Facturi";
    SessionStore store;
};

TEST_F(InvoiceListingTest, ListsSessionsNewestFirstWithTheirSumaTexts) {
    test::writeMonthFile(
        folder, "Mai 2005",
        {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.139", "eur", "Acasa"),
         "Some old note that starts with S",
         sessionLine("03.05.2005 10:00:00", "01:00:00", "0.5", "dol", "Vechi", "90"),
         sessionLine("04.05.2005 10:00:00", "00:00:30", "500", "lei", "Lei")},
        true);
    ASSERT_TRUE(loadMonthFile(store, folder, "Mai 2005", 2005));
    const InvoiceListing l = monthListing(store, 36000, "Mai 2005");
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0].record.startDate, "04.05.2005");
    EXPECT_EQ(l.rows[0].suma, "500");
    EXPECT_EQ(l.rows[1].suma, "0.5$ 21420 lei");  // 0.5 x 36000 x 1.19
    EXPECT_EQ(l.rows[1].speed, "");               // 90 is no speed worth showing
    EXPECT_EQ(l.rows[2].suma, "0.139€ 5955 lei");
    EXPECT_EQ(l.rows[2].speed, "52000");
    EXPECT_EQ(l.rows[2].columns(),
              (std::array<std::string, 9>{"02.05.2005", "10:00:00", "02.05.2005", "23:59:59",
                                          "00:10:00", "0.139€ 5955 lei", "Acasa", "52000", ""}));

    EXPECT_DOUBLE_EQ(l.euroTotal, 0.639);
    EXPECT_EQ(l.leiTotal, 500);
    EXPECT_EQ(l.a1, "0.639 €");
    EXPECT_EQ(l.label9, "23004+TVA= 27375 lei");  // 0.639 x 36000 = 23004, x 1.19 = 27374.76
    EXPECT_TRUE(l.label10Visible);
    EXPECT_EQ(l.label10, "500 lei");
    EXPECT_EQ(l.b1, "1:10:30");
    EXPECT_DOUBLE_EQ(l.listedEuroTotal.value(), 0.639);
}

TEST_F(InvoiceListingTest, WithoutLeiSessionsLabel10IsHiddenAndAnEmptyMonthIsZero) {
    test::writeMonthFile(folder, "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "0.25", "eur")});
    ASSERT_TRUE(loadMonthFile(store, folder, "Iunie 2005", 2005));
    const InvoiceListing l = monthListing(store, 40000, "Iunie 2005");
    EXPECT_FALSE(l.label10Visible);
    EXPECT_EQ(l.label10, "");
    EXPECT_EQ(l.a1, "0.25 €");

    test::writeMonthFile(folder, "Iulie 2005", {});
    ASSERT_TRUE(loadMonthFile(store, folder, "Iulie 2005", 2005));
    const InvoiceListing empty = monthListing(store, 40000, "Iulie 2005");
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.a1, "0 €");
    EXPECT_EQ(empty.label9, "0+TVA= 0 lei");
    EXPECT_EQ(empty.b1, "00:00:00");
}

TEST_F(InvoiceListingTest, BinaryAndBrokenLinesAreListedWithoutHarm) {
    std::string binary = "07.05.2005 10:00:00-->";
    for (int c = 1; c < 256; ++c) binary.push_back(static_cast<char>(c == '\n' ? 'n' : c));
    test::writeMonthFile(folder, "Mai 2005",
                         {binary, "x", sessionLine("08.05.2005 10:00:00", "00:01:00", "1", "eur"),
                          std::string(100000, '9')});
    ASSERT_TRUE(loadMonthFile(store, folder, "Mai 2005", 2005));
    const InvoiceListing l = monthListing(store, 1, "Mai 2005");
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[1].record.amount, 1);
    EXPECT_FALSE(loadMonthFile(store, folder, "../Mai 2005", 2005));
    EXPECT_FALSE(loadMonthFile(store, folder, "Nu exista", 2005));
}

}  // namespace
}  // namespace zelvori
