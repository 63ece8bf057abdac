#include <gtest/gtest.h>

#include <map>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/IntervalListing.h"
#include "invoice/BillingMonth.h"

namespace zelvori {
namespace {

using test::sessionLine;

TEST(IntervalListing, DayMonthComparisonsIgnoreTheYear) {
    EXPECT_TRUE(maimare("15.03", "01.03"));
    EXPECT_TRUE(maimare("01.03", "01.03"));
    EXPECT_FALSE(maimare("28.02", "01.03"));
    EXPECT_TRUE(maimare("01.04", "31.03"));  // the month decides first
    EXPECT_TRUE(maimic("31.03", "01.04"));
    EXPECT_FALSE(maimic("02.04", "01.04"));
    EXPECT_TRUE(maimic("", "01.01"));  // unreadable reads as 0
}

TEST(IntervalListing, MonthFilesReadForAnInterval) {
    const struct {
        int d1, m1, d2, m2, theday, first, last;
    } cases[] = {
        {1, 3, 15, 3, 20, 3, 3},   // before the billing day: March only
        {1, 3, 15, 3, 10, 3, 4},   // the stop day reaches the billing day: March and April
        {12, 3, 15, 3, 10, 3, 4},  // a billing day of 10 keeps March's sessions in March
        {26, 3, 28, 3, 25, 4, 4},  // from the 25th the sessions sit in April's file
        {1, 12, 31, 12, 28, 12, 13},
    };
    for (const auto& c : cases) {
        IntervalRequest r;
        r.startDay = c.d1;
        r.startMonth = c.m1;
        r.stopDay = c.d2;
        r.stopMonth = c.m2;
        r.billingDay = c.theday;
        EXPECT_EQ(intervalMonthIndexes(r), std::make_pair(c.first, c.last))
            << c.d1 << "." << c.m1 << "-" << c.d2 << "." << c.m2 << " day " << c.theday;
    }
}

class IntervalListingTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path folder = dir.path() / "Facturi";
    SessionStore store;
    IntervalRequest req;

    void SetUp() override {
        test::writeMonthFile(folder, "Martie 2005",
                             {sessionLine("28.02.2005 23:00:00", "00:10:00", "0.1", "eur", "Acasa"),
                              sessionLine("01.03.2005 10:00:00", "00:10:00", "0.2", "eur", "Acasa"),
                              sessionLine("05.03.2005 10:00:00", "00:20:00", "300", "lei", "Birou"),
                              sessionLine("12.03.2005 10:00:00", "00:30:00", "0.4", "eur")});
        test::writeMonthFile(
            folder, "Aprilie 2005",
            {sessionLine("15.03.2005 10:00:00", "01:00:00", "0.5", "eur", "Acasa"),
             sessionLine("02.04.2005 10:00:00", "01:00:00", "0.6", "eur", "Acasa")});
        req.billingDay = 10;
        req.billingYear = 2005;
        req.rate = 10000;
        req.accounts = {"Acasa", "Birou"};
        set(1, 3, 15, 3);
    }
    void set(int d1, int m1, int d2, int m2) {
        req.startDay = d1;
        req.startMonth = m1;
        req.stopDay = d2;
        req.stopMonth = m2;
    }
};

TEST_F(IntervalListingTest, ListsTheIntervalsSessionsOldestFirstFromEveryFile) {
    const InvoiceListing l = intervalListing(store, folder, req);
    EXPECT_EQ(l.caption, "Intervalul 01.03-15.03");
    ASSERT_EQ(l.rows.size(), 4u);
    EXPECT_EQ(l.rows[0].record.startDate, "01.03.2005");
    EXPECT_EQ(l.rows[3].record.startDate, "15.03.2005");
    // The euro-priced sessions alone make the euro figure ("€" without a
    // blank); the lei-priced one is totalled apart in lei.
    EXPECT_EQ(l.a1, "1.1€");
    EXPECT_EQ(l.label9, "11000+TVA= 13090 lei");
    EXPECT_EQ(l.b1, "2:00:00");
    EXPECT_TRUE(l.label10Set);
    EXPECT_TRUE(l.label10Visible);
    EXPECT_EQ(l.label10, "300 lei");
    EXPECT_FALSE(l.listedEuroTotal.has_value());
}

TEST_F(IntervalListingTest, TheAccountChoiceFiltersRowsButNotTotals) {
    const std::vector<std::string> choices = accountChoices(req.accounts);
    EXPECT_EQ(choices, (std::vector<std::string>{" Acasa", " Birou", " Toate conturile", " "}));
    const struct {
        std::size_t choice;
        std::size_t rows;
    } cases[] = {{0, 2}, {1, 1}, {2, 4}, {3, 1}};
    for (const auto& c : cases) {
        req.choice = c.choice;
        const InvoiceListing l = intervalListing(store, folder, req);
        EXPECT_EQ(l.rows.size(), c.rows) << choices[c.choice];
        EXPECT_EQ(l.a1, "1.1€") << choices[c.choice];
        EXPECT_EQ(l.label10, "300 lei") << choices[c.choice];
    }
    req.choice = 3;
    EXPECT_EQ(intervalListing(store, folder, req).rows.at(0).record.account, "");
}

TEST_F(IntervalListingTest, AnIntervalBackwardsOrOverMissingFilesListsNothing) {
    set(15, 3, 1, 3);
    const InvoiceListing back = intervalListing(store, folder, req);
    EXPECT_TRUE(back.rows.empty());
    EXPECT_EQ(back.a1, "0€");
    EXPECT_EQ(back.b1, "00:00:00");
    set(1, 6, 30, 6);
    EXPECT_TRUE(intervalListing(store, folder, req).rows.empty());
}

// Sessions around two year ends, each written to the file of its billing
// month as the session log does; the listing must find the interval's days of
// "curyear" wherever the billing day put them, and no other year's.
TEST(IntervalListing, TheYearEndListsTheDaysOfTheBillingYearFromTheFileThatHoldsThem) {
    const std::vector<std::string> starts = {
        "20.12.2025 10:00:00", "23.12.2025 10:00:00", "29.12.2025 10:00:00", "02.01.2026 10:00:00",
        "20.12.2026 10:00:00", "23.12.2026 10:00:00", "29.12.2026 10:00:00", "02.01.2027 10:00:00",
    };
    const struct {
        int theday, curyear, d1, m1, d2, m2;
        std::vector<std::string> listed;
    } cases[] = {
        {1, 2026, 22, 12, 31, 12, {"23.12.2026", "29.12.2026"}},
        {21, 2026, 22, 12, 31, 12, {"23.12.2026", "29.12.2026"}},
        {22, 2026, 22, 12, 31, 12, {"23.12.2026", "29.12.2026"}},
        {28, 2026, 22, 12, 31, 12, {"23.12.2026", "29.12.2026"}},
        {28, 2026, 28, 12, 31, 12, {"29.12.2026"}},
        {28, 2026, 15, 12, 27, 12, {"20.12.2026", "23.12.2026"}},
        {28, 2025, 28, 12, 31, 12, {"29.12.2025"}},
        {1, 2026, 1, 1, 10, 1, {"02.01.2026"}},
        {28, 2026, 1, 1, 10, 1, {"02.01.2026"}},
        {22, 2027, 1, 1, 10, 1, {"02.01.2027"}},
        {22, 2026, 1, 1, 31, 12, {"02.01.2026", "20.12.2026", "23.12.2026", "29.12.2026"}},
        {28, 2026, 1, 1, 31, 12, {"02.01.2026", "20.12.2026", "23.12.2026", "29.12.2026"}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto folder = dir.path() / "Facturi";
        std::map<std::string, std::vector<std::string>> files;
        for (const auto& start : starts) {
            const auto at = LocalDateTime::parse(start);
            ASSERT_TRUE(at.has_value()) << start;
            files[billingMonthOf(*at, c.theday).fileName()].push_back(
                sessionLine(start, "00:10:00", "1", "eur", "Acasa"));
        }
        for (const auto& [name, lines] : files) test::writeMonthFile(folder, name, lines);

        IntervalRequest req;
        req.billingDay = c.theday;
        req.billingYear = c.curyear;
        req.rate = 1;
        req.startDay = c.d1;
        req.startMonth = c.m1;
        req.stopDay = c.d2;
        req.stopMonth = c.m2;
        SessionStore store;
        std::vector<std::string> listed;
        for (const auto& row : intervalListing(store, folder, req).rows)
            listed.push_back(row.record.startDate);
        EXPECT_EQ(listed, c.listed) << "day " << c.theday << ", curyear " << c.curyear << ", "
                                    << c.d1 << "." << c.m1 << "-" << c.d2 << "." << c.m2;
    }
}

TEST(IntervalListing, DayAndMonthBoxesSettleOnTheirRules) {
    const struct {
        const char* in;
        bool month;
        const char* out;
    } cases[] = {
        {"0", true, "0"},   {"00", true, "1"},   {"05", true, "5"},  {"1a", true, "1"},
        {"13", true, "12"}, {"45", false, "31"}, {"", false, "1"},   {"31", false, "31"},
        {"a", false, "1"},  {"09", false, "9"},  {"12", true, "12"}, {"-3", true, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.month ? normalizeMonthBox(c.in) : normalizeDayBox(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace zelvori
