/*
 * Reads a euro rate from text, giving either the rate or a sentence saying why it was refused. The
 * checks run from form to value: empty text, then anything that is not wholly a number, then
 * numbers outside the range. Exactly one of rate and problem is filled on each path.
 */
#include "tariff/EuroRate.h"

#include <charconv>
#include <cmath>

#include "common/Text.h"

namespace zelvori {

bool rateInRange(double rate) {
    return std::isfinite(rate) && rate >= 0 && rate < kRateLimit;
}

RateReading readEuroRate(std::string_view text) {
    RateReading r;
    const std::string_view t = trim(text);
    const std::string quoted = "\"" + std::string(t) + "\"";
    if (t.empty()) {
        r.problem = "a rate is a number of lei per euro, and none was given";
        return r;
    }
    // from_chars takes a minus sign but no plus sign.
    const std::string_view number = t.front() == '+' ? t.substr(1) : t;
    const char* const last = number.data() + number.size();
    double v = 0;
    const auto [end, ec] = std::from_chars(number.data(), last, v, std::chars_format::general);
    // One plus sign was already taken off, so another here means "++5". Comparing end with last
    // refuses text after the number, as in "4.5 lei".
    if (number.empty() || number.front() == '+' || end != last ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        r.problem = quoted + " is not a number of lei per euro";
        if (t.find(',') != std::string_view::npos) r.problem += " (the decimal point is \".\")";
        return r;
    }
    // This must come before the tests on v, because from_chars leaves v untouched at 0 when the
    // number is out of range, as for "1e999".
    if (ec == std::errc::result_out_of_range) {
        r.problem = quoted + " is beyond the numbers a rate can be";
    } else if (std::isnan(v) || std::isinf(v)) {
        r.problem = quoted + " is not a finite number";
    } else if (v < 0) {
        r.problem = "a rate cannot be negative (" + quoted + ")";
    } else if (v >= kRateLimit) {
        r.problem = "a rate must be below 100000 lei per euro (" + quoted + ")";
    } else {
        r.rate = v == 0 ? 0.0 : v;  // "-0" reads as 0
    }
    return r;
}

}  // namespace zelvori
