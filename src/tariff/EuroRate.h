#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvori {

// The invoice window refuses a euro rate of this many lei or more ("Valoarea
// introdusa este prea mare"); every rate the program takes keeps below it.
inline constexpr double kRateLimit = 100000;

// The rule for a euro rate (lei per euro) given as text: the whole text is
// one decimal number, "." as decimal point (an exponent is allowed), at least
// 0 and below kRateLimit. NaN, infinities, negative numbers, anything beyond
// the limit and text around the number are refused.
struct RateReading {
    std::optional<double> rate;
    std::string problem;  // why it was refused, empty when read
};
RateReading readEuroRate(std::string_view text);

// The same rule for a rate the program keeps as its numeric value ("dolar",
// "Curs Dolar"): true when it lies in [0, kRateLimit).
bool rateInRange(double rate);

}  // namespace zelvori
