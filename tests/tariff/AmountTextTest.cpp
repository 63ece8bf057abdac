#include <gtest/gtest.h>

#include "common/Text.h"
#include "tariff/AmountText.h"

namespace zelvori {
namespace {

constexpr AmountStyle kEuroInEuro{true, false, 36000};
constexpr AmountStyle kEuroInLei{true, true, 36000};
constexpr AmountStyle kLeiTariff{false, false, 36000};

TEST(Whole, RoundsHalvesToEven) {
    const struct {
        double x, w;
    } cases[] = {{0.5, 0},    {1.5, 2},  {2.5, 2},   {3.5, 4},          {2.4999, 2},
                 {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {5954.9999, 5955}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(whole(c.x), c.w) << c.x;
}

TEST(AmountText, TenPulsesOfAEuroTariff) {
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += 0.0139;
    EXPECT_EQ(amountText(sum, kEuroInLei), "5955 lei");
    EXPECT_EQ(amountText(sum, kEuroInEuro), "0.139 €");
    EXPECT_EQ(amountNumber(sum, kEuroInEuro), "0.139");
}

TEST(AmountText, ALeiTariffAlwaysShowsLei) {
    AmountStyle leiShownAsEuro = kLeiTariff;
    EXPECT_EQ(amountText(1000, kLeiTariff), "1000 lei");
    leiShownAsEuro.showLei = true;
    EXPECT_EQ(amountText(500, leiShownAsEuro), "500 lei");
}

// Whole lei for the old leu; to the ban once a leu is worth more than a
// cent of a euro, so a session of today's lei does not read "0 lei".
TEST(LeiText, WholeLeiForTheOldLeuAndBaniUnderARateOf100) {
    const struct {
        double rate;
        double euro;
        const char* lei;
    } cases[] = {
        {41000, 0, "0"},    {41000, 0.0139, "678"},  {41000, 1234.5, "60231255"},
        {100, 0, "0"},      {100, 0.0139, "2"},      {100, 1234.5, "146905"},
        {99.99, 0, "0.00"}, {99.99, 0.0139, "1.65"}, {99.99, 1234.5, "146890.81"},
        {5, 0, "0.00"},     {5, 0.0139, "0.08"},     {5, 1234.5, "7345.28"},
    };
    for (const auto& c : cases) {
        const AmountStyle inLei{true, true, c.rate};
        EXPECT_EQ(leiWithVatNumber(c.euro, c.rate), c.lei) << c.rate << " " << c.euro;
        EXPECT_EQ(amountText(c.euro, inLei), std::string(c.lei) + " lei") << c.rate;
        // The month total goes by the same rule.
        EXPECT_EQ(monthlyTotalText(c.euro, 0, 0, false, inLei), std::string(c.lei) + " lei");
    }
    // A lei sum beside converted euro keeps its bani at today's rates.
    EXPECT_EQ(monthlyTotalText(0.0139, 0.5, 0, false, AmountStyle{true, true, 5}), "0.58 lei");
}

TEST(MonthlyTotal, EachCurrencyCombination) {
    // Euro shown in lei: the converted euro sum plus the month's lei sum.
    EXPECT_EQ(monthlyTotalText(1.0, 250, 0.5, true, kEuroInLei), "64510 lei");
    EXPECT_EQ(monthlyTotalText(1.0, 250, 0.5, false, kEuroInLei), "43090 lei");
    EXPECT_EQ(monthlyTotalText(1.0, 250, 0.5, true, kEuroInEuro), "1.5 €");
    EXPECT_EQ(monthlyTotalText(1.0, 250, 40, true, kLeiTariff), "290 lei");
    EXPECT_EQ(monthlyTotalText(0, 0, 0, false, kEuroInEuro), "0 €");
}

TEST(MonthlyTotal, LeiReadTheSameWhicheverTariffIsLoaded) {
    // The same 8800 lei of the month, with an account priced in euro chosen
    // and then one priced in lei: the figure must not change its form.
    for (const double rate : {4.9, 41000.0}) {
        const AmountStyle euroInLei{true, true, rate};
        const AmountStyle leiTariff{false, false, rate};
        EXPECT_EQ(monthlyTotalText(0, 8800, 0, false, euroInLei),
                  monthlyTotalText(0, 8800, 0, false, leiTariff))
            << rate;
    }
    EXPECT_EQ(monthlyTotalText(0, 8800, 0, false, AmountStyle{false, false, 4.9}), "8800.00 lei");
    EXPECT_EQ(monthlyTotalText(0, 8800, 0, false, AmountStyle{false, false, 41000}), "8800 lei");
}

TEST(MonthlyTotal, SumsOfManySessionsShowNoNoiseOfTheAdditions) {
    double month = 0;
    for (int i = 0; i < 41; ++i) month += 0.0139;
    ASSERT_EQ(formatGeneral(month), "0.569900000000001");  // what the additions leave
    EXPECT_EQ(roundTotal(month), 0.5699);
    EXPECT_EQ(monthlyTotalText(month, 0, 0, false, kEuroInEuro), "0.5699 €");
    EXPECT_EQ(monthlyTotalText(0, month, 0, false, kLeiTariff), "0.5699 lei");
    // Real digits stay: amounts carry 4 decimals, totals keep 5.
    EXPECT_EQ(roundTotal(0.12345), 0.12345);
    EXPECT_EQ(roundTotal(-2.5), -2.5);
}

TEST(PulseText, SecondsMinutesAndBoth) {
    EXPECT_EQ(pulseText(30), "30 s");
    EXPECT_EQ(pulseText(60), "1 min");
    EXPECT_EQ(pulseText(180), "3 min");
    EXPECT_EQ(pulseText(90), "1m si 30 s");
    EXPECT_EQ(pulseText(0), "0 s");
}

}  // namespace
}  // namespace zelvori
