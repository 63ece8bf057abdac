/*
 * Pins down the text helpers with small hand-written cases: reading a leading number, writing
 * numbers briefly, and comparing, splitting and trimming text.
 */
#include <gtest/gtest.h>

#include "common/Text.h"

namespace zelvori {
namespace {

// Reading stops at the first character that does not fit, so "12,5" gives 12. Text without a
// number and a value beyond double's range, such as "9e999", both give 0.
TEST(Val, TakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},          {"abc", 0},         {"12", 12},         {"  7.5", 7.5},
        {"41000", 41000}, {"3.25 lei", 3.25}, {"-2.5x", -2.5},    {".5", 0.5},
        {"1e3", 1000},    {"1e", 1},          {"12,5", 12},       {"+4", 4},
        {"-", 0},         {".", 0},           {"0.0001", 0.0001}, {"9e999", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatGeneral, ShortestFormWithDotSeparator) {
    EXPECT_EQ(formatGeneral(0.1), "0.1");
    EXPECT_EQ(formatGeneral(2.0), "2");
    EXPECT_EQ(formatGeneral(-0.0), "0");
    // The sum is really 0.30000000000000004; fifteen significant digits round the tail away.
    EXPECT_EQ(formatGeneral(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatGeneral(1234567.125), "1234567.125");
    EXPECT_EQ(formatRounded(0.123456, 4), "0.1235");
    EXPECT_EQ(formatRounded(0, 4), "0");
}

TEST(TextHelpers, CaseBlindCompareAndSplit) {
    EXPECT_TRUE(equalsNoCase("StartUp", "startup"));
    EXPECT_FALSE(equalsNoCase("Startup", "Startup "));
    // The empty piece between the commas is kept, so later pieces hold their position.
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(trim("  x y \r\n"), "x y");
}

}  // namespace
}  // namespace zelvori
