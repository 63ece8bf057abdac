/*
 * Parses tariff texts and hands the result to checkTariff, which returns its findings as texts and
 * an empty list when there is nothing to say. Parsing does not stop at a bad field, so the field
 * test compares the parsed slot as well as the finding. The last test reads the delivered files
 * from the folder named by ZELVORI_HOME, which must be set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tariff/TariffBinding.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffLoader.h"

namespace zelvori {
namespace {

const LocalDateTime kToday = LocalDateTime::fromDate(2026, 3, 2);

std::vector<std::string> check(std::string_view text) {
    return checkTariff(parseTariff(text, true, kToday));
}

// Looks for a fragment in the whole list, so a text may raise several findings while a case checks
// just its own.
bool mentions(const std::vector<std::string>& found, std::string_view what) {
    for (const auto& f : found) {
        if (f.find(what) != std::string::npos) return true;
    }
    return false;
}

// Repeats one line for all seven days, so that no finding about missing or empty lines gets mixed
// in.
std::string week(std::string_view line) {
    std::string s;
    for (int i = 0; i < 7; ++i) s += std::string(line) + "\r\n";
    return s;
}

TEST(TariffCheck, ACleanFileSaysNothing) {
    // End hours are inclusive, so 00-07, 08-19 and 20-23 cover the day with neither gap nor
    // overlap.
    EXPECT_TRUE(check(week("Zi |00-07-060   50 |08-19-060  139 |20-23-060   70")).empty());
}

TEST(TariffCheck, FindsWhatAWriterWantsToKnow) {
    // The record "|00-23-060  50" with its CR LF is 16 bytes, so substr(0, 16 * 5) keeps five
    // lines; with the two before them the text has exactly seven. In the last case one full record
    // and eight bare bars make nine records.
    const struct {
        std::string text;
        const char* finding;
    } cases[] = {
        {week("|00-07-060  50|09-23-060  70"), "Monday: hour 8 is not covered"},
        {week("|00-07-060  50|12-13-060 1|20-23-060  70"), "hours 8-11, 14-19 are not covered"},
        {week("|00-07-060  50|07-23-060  70"),
         "record 1 (00-07), record 2 (07-23) overlap at hour 7; record 2 wins"},
        {week("|00-23-000  50"), "record 1 (00-23): pulse length 0"},
        {week("|19-08-060  50|00-23-060  50"), "start hour is after the end hour"},
        {week("|00-24-060  50"), "an hour beyond 23"},
        {week("|00-23-060  50") + "extra\r\n", "the text after line 7 is not read"},
        {"|00-23-060  50\r\nnimic aici\r\n" + week("|00-23-060  50").substr(0, 16 * 5),
         "line 2 (Monday) defines no interval"},
        {"|00-23-060  50\r\n", "line 7 (Saturday) is missing"},
        {week("|00-23-060  50||||||||"), "line 1 (Sunday) has 9 records; only the first 7"},
    };
    for (const auto& c : cases) {
        const auto found = check(c.text);
        EXPECT_TRUE(mentions(found, c.finding))
            << c.finding << "\n in: " << ::testing::PrintToString(found);
    }
}

// Each field the loader cannot read as written is named with its line, record
// and field, while the loader still takes what it always took.
TEST(TariffCheck, NamesEveryFieldItCannotRead) {
    const struct {
        std::string record;  // Monday's second record, after "|00-07-060   50 "
        bool euro;
        const char* finding;
        // Euro prices are divided by 10000, so 139 gives 0.0139; lei prices are not, so the "5"
        // read from "5,5" stays 5.
        double price;  // what the loader reads, in the tariff's currency
        int pulse;
    } cases[] = {
        {"|08-23-060  -90", true, "price \"-90\" is negative; it reads 0", 0, 60},
        {"|08-23-060  1,5", true,
         "price \"1,5\" has a \",\" where the decimal point \".\" belongs; only \"1\" is read",
         0.0001, 60},
        {"|08-23-060  12ab", true, "price \"12a\" is not a number; only \"12\" is read", 0.0012,
         60},
        {"|08-23-060  abc", true, "price \"abc\" is not a number; it reads 0", 0, 60},
        {"|08-23-060 1.2.3", true, "price \"1.2.\" is not a number; only \"1.2\" is read", 0.00012,
         60},
        {"|08-23-060   -500", false, "price \"-500\" is negative; it reads 0", 0, 60},
        {"|08-23-060   5,5", false, "price \"5,5\" has a \",\"", 5, 60},
        {"|08-23-060", true, "the price is missing; it reads 0", 0, 60},
        {"|08-23-6x   139", true, "pulse length \"6x\" is not a whole number; it reads 0", 0.0139,
         0},
        {"|08-2x-060  139", true, "end hour \"2x\" is not a whole number; it reads 0", 0.0139, 60},
        {"|8h-23-060  139", true, "start hour \"8h\" is not a whole number; it reads 0", 0.0139,
         60},
        {"|08-23-", true, "the pulse length is missing; it reads 0", 0, 0},
        // A character of several bytes moves every field after it.
        {"|08\u201323-060  139", true,
         "the separator after the start hour, \"\u2013\", is not an ASCII character", 0.0601, 0},
        {"|08-23\u00b7060  139", true,
         "the separator after the end hour, \"\u00b7\", is not an ASCII character", 0.0013, 0},
    };
    for (const auto& c : cases) {
        std::string text;
        // Only Monday's line gets the record under test; the other six stay readable.
        for (int row = 1; row <= 7; ++row) {
            text +=
                "|00-07-060   50 " + std::string(row == 2 ? c.record : "|08-23-060  139") + "\r\n";
        }
        const ParsedTariff parsed = parseTariff(text, c.euro, kToday);
        const auto found = checkTariff(parsed);
        const std::string expected = std::string("line 2 (Monday), record 2: ") + c.finding;
        EXPECT_TRUE(mentions(found, expected))
            << expected << "\n in: " << ::testing::PrintToString(found);
        // The loader keeps reading the file as it always has.
        const TariffSlot& slot = parsed.slots[1][1];
        EXPECT_NEAR(slot.price, c.price, 1e-12) << c.record;
        EXPECT_EQ(slot.pulseSeconds, c.pulse) << c.record;
    }
    // A price written right up to the next record's "|" is read whole and is no fault.
    EXPECT_TRUE(check(week("|00-07-060  50|08-23-060 139")).empty());
}

// The files delivered with the program are clean and priced as their
// operators bill: euro, every hour of every day, pulses and prices set.
TEST(TariffCheck, TheDeliveredTariffFilesAreClean) {
    // A path must not be built from a null pointer, so the test stops here when the variable is
    // unset.
    const char* home = std::getenv("ZELVORI_HOME");
    ASSERT_NE(home, nullptr);
    for (std::string_view name :
         {kNormalTariff, kDefaultTariff, kArtellineTariff, kEasyNetTariff}) {
        const auto path = findTariffFile(tariffFolder(home), name);
        ASSERT_TRUE(path) << name;
        std::ifstream in(*path, std::ios::binary);
        const auto parsed = parseTariff(in, isEuroTariffName(name), kToday);
        EXPECT_TRUE(parsed.euro);
        // Comparing with an empty list, rather than asking empty(), prints the findings when the
        // test fails.
        EXPECT_EQ(checkTariff(parsed), std::vector<std::string>{}) << name;
        for (const auto& row : parsed.slots) {
            EXPECT_GT(row[0].pulseSeconds, 0) << name;
            EXPECT_GT(row[0].price, 0) << name;
            // The bound catches a wrong divisor: 139 read as 0.139 instead of 0.0139 would fail
            // it.
            EXPECT_LT(row[0].price, 0.05) << name;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(home) / kTariffHowToFile));
}

}  // namespace
}  // namespace zelvori
