/*
 * Pins how tariff text becomes a table. parseTariff splits the text into seven rows of records
 * with fixed positions, and applyTariff lays the result over what the table already held, so the
 * outcome can depend on an earlier load. TariffTable counts rows and slots from 1, the parsed
 * lines and slots from 0.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "tariff/TariffFile.h"

namespace zelvori {
namespace {

const LocalDateTime k2005 = LocalDateTime::fromDate(2005, 3, 1);
const LocalDateTime kApril2004 = LocalDateTime::fromDate(2004, 4, 15);

TariffTable load(std::string_view text, bool euro = true, LocalDateTime when = k2005) {
    TariffTable t;
    applyTariff(parseTariff(text, euro, when), t);
    return t;
}

TEST(TariffFile, EuroRecordFieldsAndTheOldDivisor) {
    const std::string line = "Luni |07-19-060  139\r\n";
    // April 2004 divides by 1000, so 139 reads 0.139; the other dates divide by 10000 and give
    // 0.0139. June 2004 and April 2003 show that both the year and the month must match.
    for (const auto& [when, price] : {std::pair{k2005, 0.0139}, std::pair{kApril2004, 0.139},
                                      std::pair{LocalDateTime::fromDate(2004, 6, 1), 0.0139},
                                      std::pair{LocalDateTime::fromDate(2003, 4, 1), 0.0139}}) {
        const TariffTable t = load(line, true, when);
        const TariffSlot& s = *t.slot(1, 1);
        EXPECT_EQ(s.startHour, 7);
        EXPECT_EQ(s.endHour, 19);
        EXPECT_EQ(s.pulseSeconds, 60);
        EXPECT_DOUBLE_EQ(s.price, price) << when.dateText();
        EXPECT_TRUE(t.euroTariff());
    }
}

TEST(TariffFile, LeiPriceIsReadFromItsOwnPositionsAsWritten) {
    // Positions 10-11 hold "99" and must be ignored.
    const TariffTable t = load("|07-19-06099  500\r\n", false);
    // If the lei price started at position 10, as the euro price does, the 99 would come before
    // the 500.
    EXPECT_EQ(t.slot(1, 1)->price, 500);
    EXPECT_FALSE(t.euroTariff());
}

TEST(TariffFile, RecordsFillSlotsInOrderWithFreeTextAround) {
    // Positions are counted afresh from each "|", so the words before, between and after the
    // records neither count as records nor shift their fields.
    const TariffTable t = load("Duminica noapte|00-06-060   50 ziua |07-23-030  100 sfarsit\r\n");
    ASSERT_EQ(t.count(1), 2);
    EXPECT_EQ(t.slot(1, 1)->endHour, 6);
    EXPECT_EQ(t.slot(1, 2)->startHour, 7);
    EXPECT_EQ(t.slot(1, 2)->pulseSeconds, 30);
    EXPECT_DOUBLE_EQ(t.slot(1, 2)->price, 0.01);
}

TEST(TariffFile, FieldsThatDoNotParseReadZeroAndTheRestIsStillRead) {
    // Each field is read on its own: "7x" makes the start hour 0, yet 09, 060 and 139 are still
    // read. The price loses its blanks first, so "1 3 9" is 139, and 12.5 gives 12.5 / 10000 =
    // 0.00125.
    const struct {
        const char* record;
        int start, end, pulse;
        double price;
    } cases[] = {
        {"| 7- 9- 60  139", 7, 9, 60, 0.0139},   // leading blanks allowed
        {"|7x-09-060  139", 0, 9, 60, 0.0139},   // a bad hour reads 0
        {"|07-09-0a0  139", 7, 9, 0, 0.0139},    // a bad pulse reads 0
        {"|07-09-0601 3 9", 7, 9, 60, 0.0139},   // blanks inside the price are skipped
        {"|07-09-060 12.5", 7, 9, 60, 0.00125},  // a decimal point
        {"|07-09-060 abc", 7, 9, 60, 0},         // no number at all
        {"|07-09-060", 7, 9, 60, 0},             // the line ends early
        {"|07", 7, 0, 0, 0},
        {"|", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TariffTable t = load(std::string(c.record) + "\r\n|01-02-003  400\r\n");
        const TariffSlot& s = *t.slot(1, 1);
        EXPECT_EQ(s.startHour, c.start) << c.record;
        EXPECT_EQ(s.endHour, c.end) << c.record;
        EXPECT_EQ(s.pulseSeconds, c.pulse) << c.record;
        EXPECT_NEAR(s.price, c.price, 1e-12) << c.record;
        // A record cut short must not take its missing fields from the next line, which has to be
        // read intact.
        EXPECT_EQ(t.slot(2, 1)->pulseSeconds, 3) << c.record;
    }
}

TEST(TariffFile, MissingLinesKeepThePreviousCountsWithEmptySlots) {
    TariffTable t;
    // Two records in every row beforehand, so a count of 2 after the second load can only be the
    // old one.
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += "|00-11-060  100|12-23-060  200\r\n";
    applyTariff(parseTariff(seven, true, k2005), t);
    applyTariff(
        parseTariff("|00-23-060  1\r\n|00-23-060  1\r\n\r\n|00-23-060  1\r\n|00-23-060  1\r\n",
                    true, k2005),
        t);
    EXPECT_EQ(t.count(1), 1);
    EXPECT_EQ(t.count(3), 0);  // an empty line defines nothing
    EXPECT_EQ(t.count(6), 2);  // no line: the old count stays
    EXPECT_EQ(t.count(7), 2);
    // The count survives but the slots do not, so code that walks the counted slots must expect a
    // pulse length of 0.
    EXPECT_EQ(t.slot(6, 1)->pulseSeconds, 0);
    EXPECT_EQ(t.slot(7, 2)->price, 0);
}

TEST(TariffFile, LineEndsAndLinesAfterTheSeventh) {
    // LF, CR LF and a lone CR all end a line.
    const auto p = parseTariff(
        "|00-23-001  1\n|00-23-002  1\r|00-23-003  1\r\n\n\n\n\n|99-99-999  1\r\n", true, k2005);
    EXPECT_EQ(p.slots[1][0].pulseSeconds, 2);
    EXPECT_EQ(p.slots[2][0].pulseSeconds, 3);
    EXPECT_TRUE(p.moreLines);
    EXPECT_FALSE(parseTariff("|00-23-001  1\n\n\n\n\n\n\n\r\n  \r\n", true, k2005).moreLines);
}

TEST(TariffFile, MoreThanSevenRecordsKeepsSevenButCountsAll) {
    std::string line;
    for (int k = 0; k < 9; ++k)
        line += "|0" + std::to_string(k) + "-0" + std::to_string(k) + "-060  100";
    const TariffTable t = load(line);
    // count can exceed the slots kept, so a loop over slots must stop at usableSlots; slot 8 is a
    // null pointer.
    EXPECT_EQ(t.count(1), 9);
    EXPECT_EQ(t.usableSlots(1), 7);
    EXPECT_EQ(t.slot(1, 7)->startHour, 6);
    EXPECT_EQ(t.slot(1, 8), nullptr);
}

TEST(TariffFile, DamagedInputNeverCrashes) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 3000, '\0');
        for (auto& b : bytes) {
            // About half the bytes are bars or line ends; evenly random bytes would seldom form
            // records or rows.
            const auto r = rng() % 10;
            b = r < 3 ? '|' : r < 4 ? '\n' : r < 5 ? '\r' : static_cast<char>(rng() % 256);
        }
        TariffTable t;
        applyTariff(parseTariff(bytes, round % 2 == 0, k2005), t);
        for (int row = 1; row <= 7; ++row) {
            EXPECT_LE(t.usableSlots(row), 7);
            EXPECT_GE(t.count(row), 0);
        }
    }
    // One huge line: records are counted, the first seven read.
    std::string huge = "|00-23-060  100";
    huge += std::string(5'000'000, '|');
    huge += "x\r\n|01-01-001  1\r\n";
    const auto p = parseTariff(huge, true, k2005);
    // The first record plus five million bare bars; the line after them must still be found.
    EXPECT_EQ(p.lines[0].records, 5'000'001);
    EXPECT_EQ(p.slots[0][0].pulseSeconds, 60);
    EXPECT_EQ(p.slots[1][0].pulseSeconds, 1);
}

}  // namespace
}  // namespace zelvori
