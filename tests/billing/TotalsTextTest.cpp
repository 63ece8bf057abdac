/*
 * Lists one month of 82 equal-priced sessions through the interval, account, month and yearly
 * statistics views and compares the totals as text. The first three share one SessionStore and run
 * in sequence, while the statistics read the folder directly. Half the sessions are in eur and
 * half in lei, so both sums pile up the same rounding error.
 */
#include <gtest/gtest.h>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/AccountView.h"
#include "billing/IntervalListing.h"
#include "billing/InvoiceListing.h"
#include "billing/MonthlyStatistics.h"
#include "common/Text.h"

namespace zelvori {
namespace {

using test::sessionLine;

// 41 sessions of 0.0139 add up to 0.569900000000001 in floating point; every
// total the billing views show reads 0.5699, as the amounts themselves say.
TEST(TotalsText, SumsOfManySessionsShowNoNoiseOfTheAdditions) {
    double added = 0;
    for (int i = 0; i < 41; ++i) added += 0.0139;
    ASSERT_EQ(formatGeneral(added), "0.569900000000001");

    test::TempConfigHome home;
    test::TempDir dir;
    const auto folder = dir.path() / "Facturi";
    std::vector<std::string> lines;
    for (int i = 0; i < 41; ++i) {
        lines.push_back(sessionLine("02.03.2005 10:00:00", "00:01:00", "0.0139", "eur", "Acasa"));
        lines.push_back(sessionLine("03.03.2005 10:00:00", "00:01:00", "0.0139", "lei", "Birou"));
    }
    test::writeMonthFile(folder, "Martie 2005", lines);

    SessionStore sessions;
    IntervalRequest req;
    req.startDay = 1;
    req.startMonth = 3;
    req.stopDay = 5;
    req.stopMonth = 3;
    req.billingDay = 10;
    req.billingYear = 2005;
    req.rate = 10000;
    // Both session days, 2 and 3 March, lie inside 1 to 5 March and before billing day 10, so all
    // 41 eur sessions count towards a1.
    const InvoiceListing interval = intervalListing(sessions, folder, req);
    EXPECT_EQ(interval.a1, "0.5699€");

    // Index 1 picks "Birou", whose sessions are all in lei, so the sum is read from label10 and
    // not from a1.
    const InvoiceListing birou = accountView(sessions, {"Acasa", "Birou"}, 1, 10000);
    EXPECT_EQ(birou.label10, "0.5699");

    // The store already holds sessions here. A total of 0.5699 and not 1.1398 shows that loading
    // does not add to them.
    ASSERT_TRUE(loadMonthFile(sessions, folder, "Martie 2005", 2005));
    EXPECT_EQ(monthListing(sessions, 10000, "Martie 2005").a1, "0.5699 €");

    auto reg = Registry::openDefault().registry;
    SettingsStore store(*reg);
    const auto stats = monthlyStatistics(folder, 2005, store);
    ASSERT_EQ(stats.size(), 1u);
    // This test keeps no rate for the month, so the eur part converts to 0 lei, while the lei part
    // needs no rate.
    EXPECT_EQ(stats[0].suma(), "0.5699€ > 0 lei+ 0.5699 lei");
}

}  // namespace
}  // namespace zelvori
