/*
 * Checks the texts that show a tariff and an account's monthly totals. A style of three values
 * steers both: whether the tariff is in euro, whether to show lei, and the lei for one euro.
 * Conversion to lei also multiplies by 1.19 and rounds to whole lei.
 */
#include "dialup/AccountCaptions.h"

#include <gtest/gtest.h>

namespace zelvori {
namespace {

TEST(TarifCaption, PriceAndPulseInTheDisplayCurrency) {
    struct Case {
        double price;
        int pulse;
        AmountStyle style;
        const char* caption;
    };
    // A price already in lei stays as it is whatever the second flag says. Whole minutes are
    // written as min, 90 seconds as 1m si 30 s, and less than a minute in seconds.
    const Case cases[] = {
        {0.0139, 60, {true, false, 36000}, " 0.0139 € la 1 min"},
        // 0.0139 x 36000 x 1.19 = 595.476
        {0.0139, 60, {true, true, 36000}, " 595 lei la 1 min"},
        {500, 90, {false, false, 36000}, " 500 lei la 1m si 30 s"},
        {500, 45, {false, true, 36000}, " 500 lei la 45 s"},
        // 0.02 x 41000 x 1.19 = 975.8
        {0.02, 120, {true, true, 41000}, " 976 lei la 2 min"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tarifCaption({c.price, c.pulse}, c.style), c.caption) << c.caption;
    }
}

AccountMonthTotals totals(double amount, const char* amountText, const char* time) {
    return {amount, amountText, time};
}

TEST(InfkntCaption, NameAmountAndTimeSpacedToLineUp) {
    // Euro shown in euro: L = 3 + 3; n = (31 - (5 + 6 + 7)) / 2 = 6 -> 12 blanks.
    EXPECT_EQ(infkntCaption("Acasa", totals(1.5, "1.5", "1:02:03"), {true, false, 41000}),
              " Acasa" + std::string(12, ' ') + "1.5 €" + std::string(12, ' ') + "1:02:03");
    // In lei: 1.5 x 41000 x 1.19 = 73185; L = 5 + 4; n = (31 - (5 + 9 + 7)) / 2 = 5.
    EXPECT_EQ(infkntCaption("Acasa", totals(1.5, "1.5", "1:02:03"), {true, true, 41000}),
              " Acasa" + std::string(10, ' ') + "73185 lei" + std::string(10, ' ') + "1:02:03");
}

TEST(InfkntCaption, ALongNameKeepsTheFiguresApart) {
    // Thirty letters use up nearly all of the 31 columns, so the computed gap would be negative.
    // Two blanks remain as the least distance.
    const std::string name(30, 'x');
    EXPECT_EQ(infkntCaption(name, totals(0.5, "0.5", "0:10:00"), {true, false, 1}),
              " " + name + "  0.5 €  0:10:00");
}

TEST(InfkntCaption, OnlyLeiSessionsGiveZeroAndAnEmptyTime) {
    // n = (31 - (3 + 4 + 0)) / 2 = 12.
    EXPECT_EQ(infkntCaption("Lei", totals(0, "0", ""), {true, false, 1}),
              " Lei" + std::string(24, ' ') + "0 €" + std::string(24, ' '));
}

TEST(InfkntCaption, WithALeiTariffTheEuroTotalsAreShownConvertedToLei) {
    // Unlike a tariff price, the totals are converted even though the first flag is false: 1 x 100
    // x 1.19 = 119. The gap is n = (31 - (1 + 7 + 7)) / 2 = 8, so 16 blanks.
    EXPECT_EQ(infkntCaption("A", totals(1, "1", "0:01:00"), {false, true, 100}),
              " A" + std::string(16, ' ') + "119 lei" + std::string(16, ' ') + "0:01:00");
}

TEST(InfkntCaption, WithoutTotalsOnlyTheName) {
    EXPECT_EQ(infkntCaption("Acasa", std::nullopt, {true, false, 1}), " Acasa");
}

}  // namespace
}  // namespace zelvori
