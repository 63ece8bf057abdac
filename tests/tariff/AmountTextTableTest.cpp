// Lei figures as printf writes them, over many amounts and rates: halves,
// negatives, large and tiny ones, at whole-lei rates and at rates to the ban.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tariff/AmountText.h"

namespace zelvori {
namespace {

// leiFigureText as first written, with printf's "%.2f" and "%.15G".
std::string leiFigureByPrintf(double lei, double rate) {
    char text[512];
    if (!leiToTheBan(rate)) {
        const double v = roundTotal(lei);
        if (v == 0.0) return "0";
        std::snprintf(text, sizeof text, "%.15G", v);
        return text;
    }
    const double bani = roundLei(lei, rate);
    std::snprintf(text, sizeof text, "%.2f", bani == 0.0 ? 0.0 : bani);
    return text;
}

TEST(AmountTextTable, LeiFiguresAreWhatPrintfWrites) {
    const std::vector<double> rates = {0, 0.5, 1, 4.9, 4.97, 99.99, 100, 36500, 41000, 99999.99};
    std::vector<double> euros = {0,      0.0139, 0.00005, 0.0001, 0.5,     1.5,   2.5,
                                 -0.5,   -1.5,   -0.0139, 0.005,  0.015,   0.025, 1e6,
                                 1e12,   1e15,   1e20,    -1e20,  1e300,   1e-9,  123.455,
                                 0.0042, 0.0043, 0.1234,  7,      100000.5};
    std::mt19937_64 random(1989);
    std::uniform_int_distribution<std::int64_t> tenThousandths(-20'000'000, 20'000'000);
    for (int i = 0; i < 20'000; ++i) {
        euros.push_back(static_cast<double>(tenThousandths(random)) / 10000);
        // Halves of a ban and of a leu once converted.
        euros.push_back((static_cast<double>(tenThousandths(random)) + 0.5) / 100 / kVat);
    }
    for (const double rate : rates) {
        for (const double euro : euros) {
            const double lei = euro * kVat * rate;
            ASSERT_EQ(leiFigureText(lei, rate), leiFigureByPrintf(lei, rate))
                << euro << " at " << rate;
            ASSERT_EQ(leiFigureText(euro, rate), leiFigureByPrintf(euro, rate))
                << euro << " at " << rate;
            ASSERT_EQ(leiWithVatNumber(euro, rate), leiFigureByPrintf(roundLei(lei, rate), rate))
                << euro << " at " << rate;
        }
    }
}

}  // namespace
}  // namespace zelvori
