// A month listed row by row from the end of its file is the month listing of
// the store: every row's texts, the totals and the labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "InvoiceFixture.h"
#include "TempDir.h"
#include "billing/InvoiceListing.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Takes the listing built from the store as the reference and holds the streamed one against it.
// The `ASSERT` macros return from this function only, so the calling test goes on to its next
// rate.
void expectSameListing(const fs::path& folder, const std::string& name, double rate) {
    SessionStore store;
    ASSERT_TRUE(loadMonthFile(store, folder, name, 2005));
    const InvoiceListing want = monthListing(store, rate, name);

    MonthFileListing listing;
    ASSERT_TRUE(listing.open(folder, name, 2005, rate));
    // Twice, as the table printer walks it: once for widths, once to print.
    for (int walk = 0; walk < 2; ++walk) {
        std::size_t i = 0;
        listing.forEachRow([&](const ListingRow& row) {
            // Inside the lambda this leaves only the current call, not the walk. It keeps a
            // surplus row from indexing past the end of `want.rows`; missing rows are caught by
            // the count after the walk.
            ASSERT_LT(i, want.rows.size());
            const ListingRow& w = want.rows[i++];
            // `i` has already been advanced, so a failure message counts rows from 1.
            EXPECT_EQ(row.columnTexts(), w.columnTexts()) << i;
            EXPECT_EQ(row.columns(), w.columns()) << i;
            EXPECT_EQ(row.record.currency, w.record.currency) << i;
            EXPECT_TRUE(sameBits(row.record.amount, w.record.amount)) << i;
            EXPECT_TRUE(sameBits(row.record.speed, w.record.speed)) << i;
        });
        EXPECT_EQ(i, want.rows.size());
        EXPECT_TRUE(listing.readWhole());
        const InvoiceListing& got = listing.summary();
        // Rows reach the caller only through the callback; the summary carries totals and labels.
        // As it is checked after both walks, a second walk that added to the first one's sums
        // would fail.
        EXPECT_TRUE(got.rows.empty());
        EXPECT_EQ(got.caption, want.caption);
        EXPECT_TRUE(sameBits(got.euroTotal, want.euroTotal)) << got.euroTotal;
        EXPECT_TRUE(sameBits(got.leiTotal, want.leiTotal)) << got.leiTotal;
        EXPECT_EQ(got.totalTime, want.totalTime);
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.a1, want.a1);
        EXPECT_EQ(got.label9, want.label9);
        EXPECT_EQ(got.label10, want.label10);
        EXPECT_EQ(got.label10Visible, want.label10Visible);
        EXPECT_EQ(got.b1, want.b1);
        EXPECT_EQ(got.listedEuroTotal, want.listedEuroTotal);
    }
}

// Several blocks of sessions whose sums are sensitive to the order of the
// additions, in both currencies, with the lines the store passes by.
TEST(MonthFileListing, IsTheMonthListingOfTheStore) {
    test::TempDir install;
    const fs::path folder = install.path() / "Facturi";
    std::vector<std::string> lines;
    // The fixed seed gives the same month on every run.
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        char start[32], duration[16], amount[32];
        std::snprintf(start, sizeof start, "%02d.05.2005 %02d:%02d:%02d", 1 + i % 28, i % 24,
                      i % 60, (i * 7) % 60);
        std::snprintf(duration, sizeof duration, "%02d:%02d:%02d", i % 3, i % 60, i % 59);
        std::snprintf(amount, sizeof amount, "%.4f",
                      static_cast<double>(random() % 100000) / 7919.0);
        // Every third session is in lei and every fifth has no account, so the two conditions meet
        // in all combinations.
        lines.push_back(test::sessionLine(start, duration, amount, i % 3 ? "eur" : "lei",
                                          i % 5 ? "Dialnet" : "",
                                          std::to_string(random() % 60000)));
        // Blank lines fall after sessions 0, 700, 1400, 2100 and 2800.
        if (i % 700 == 0) lines.push_back("");
    }
    test::writeMonthFile(folder, "Mai 2005", lines, true);
    for (const double rate : {0.0, 4.9, 36500.0}) expectSameListing(folder, "Mai 2005", rate);
    test::writeMonthFile(folder, "Iunie 2005", {});
    // A month without sessions must agree too, with no row handed to the callback.
    expectSameListing(folder, "Iunie 2005", 36500);
}

// No figures are written here: both listings read the same fixture file, so the test asks for
// agreement, not for particular totals.
TEST(MonthFileListing, TheAwkwardMonth) {
    expectSameListing(ZELVORI_LISTING_FIXTURES, "Mai 2005", 36500);
    expectSameListing(ZELVORI_LISTING_FIXTURES, "Mai 2005", 4.9);
}

TEST(MonthFileListing, WhatCannotBeReadIsSaid) {
    test::TempDir install;
    MonthFileListing listing;
    EXPECT_FALSE(listing.open(install.path(), "Mai 2005", 2005, 1));
    EXPECT_FALSE(listing.open(install.path(), "../Mai 2005", 2005, 1));
    EXPECT_FALSE(listing.open(install.path(), "", 2005, 1));
    // This path exists and can be opened, but it is a device that yields zero bytes without end,
    // so existing is not enough to be listed.
    EXPECT_FALSE(listing.open("/dev", "zero", 2005, 1));
    fs::create_directories(install.path() / "Folder");
    EXPECT_FALSE(listing.open(install.path(), "Folder", 2005, 1));
}

}  // namespace
}  // namespace zelvori
