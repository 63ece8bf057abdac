/*
 * Feeds texts to readEuroRate and numbers to rateInRange to pin one range for the euro rate:
 * finite, from zero up to but not including kRateLimit. A reading holds either a rate and an empty
 * problem text, or no rate and a problem text that says why.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tariff/EuroRate.h"

namespace zelvori {
namespace {

TEST(EuroRate, ANumberFromZeroUpToTheInvoiceWindowsLimit) {
    // Blanks around the number, a leading plus and an exponent are accepted. "-0" passes because
    // negative zero compares equal to 0.
    const struct {
        const char* text;
        double rate;
    } good[] = {{"36000", 36000},       {" 4.9 ", 4.9},    {"0", 0},       {"99999", 99999},
                {"99999.99", 99999.99}, {"+41000", 41000}, {"4e4", 40000}, {"-0", 0}};
    for (const auto& c : good) {
        const RateReading r = readEuroRate(c.text);
        ASSERT_TRUE(r.rate.has_value()) << c.text << ": " << r.problem;
        EXPECT_EQ(*r.rate, c.rate) << c.text;
        EXPECT_TRUE(r.problem.empty());
    }
}

TEST(EuroRate, EverythingElseIsRefusedWithItsReason) {
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"100000", "below 100000"},
        {"1e308", "below 100000"},
        {"1.7e308", "below 100000"},
        {"1e999", "beyond the numbers"},
        {"-1", "negative"},
        {"-1e308", "negative"},
        {"nan", "not a finite number"},
        {"-inf", "not a finite number"},
        {"inf", "not a finite number"},
        {"infinity", "not a finite number"},
        {"abc", "not a number"},
        {"4,9", "decimal point"},
        {"12 lei", "not a number"},
        {"0x10", "not a number"},
        {"++1", "not a number"},
        {"", "none was given"},
    };
    for (const auto& c : bad) {
        const RateReading r = readEuroRate(c.text);
        EXPECT_FALSE(r.rate.has_value()) << c.text;
        // Only a fragment of the message is matched, so the words around it may change.
        EXPECT_NE(r.problem.find(c.reason), std::string::npos) << c.text << ": " << r.problem;
    }
}

TEST(EuroRate, AKeptRateAnswersToTheSameRange) {
    EXPECT_TRUE(rateInRange(0));
    EXPECT_TRUE(rateInRange(99999.5));
    EXPECT_FALSE(rateInRange(kRateLimit));
    EXPECT_FALSE(rateInRange(-1));
    // NaN makes every ordered comparison false, so a range check made only of rejections (below 0,
    // at or above the limit) would let it through.
    EXPECT_FALSE(rateInRange(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(rateInRange(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace zelvori
