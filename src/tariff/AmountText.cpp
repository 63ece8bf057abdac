#include "tariff/AmountText.h"

#include <charconv>
#include <cmath>

#include "common/Text.h"

namespace zelvori {

double whole(double x) {
    if (!std::isfinite(x)) return 0.0;
    // nearbyint rounds in the current mode, which is to-nearest-even unless
    // somebody changed it; do it explicitly so nothing else can.
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff > 0.5) return fl + 1.0;
    if (diff < 0.5) return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

double roundTotal(double sum) {
    if (!std::isfinite(sum)) return 0.0;
    return whole(sum * 1e5) / 1e5;
}

bool leiToTheBan(double rate) {
    // A rate of 0 is no rate at all: it converts to nothing and says nothing
    // of what a leu is worth, so figures stay as they always were.
    return rate > 0 && rate < kBaniRateLimit;
}

double roundLei(double lei, double rate) {
    if (!std::isfinite(lei)) return 0.0;
    if (!leiToTheBan(rate)) return whole(lei);
    return whole(lei * 100.0) / 100.0;
}

std::string leiFigureText(double lei, double rate) {
    if (!leiToTheBan(rate)) return formatGeneral(roundTotal(lei));
    const double bani = roundLei(lei, rate);
    // A figure that rounds to nothing must not read "-0.00".
    // to_chars with a precision writes what printf's "%.2f" writes, without
    // the cost of the stream and the locale.
    char text[400];
    const auto res = std::to_chars(text, text + sizeof text, bani == 0.0 ? 0.0 : bani,
                                   std::chars_format::fixed, 2);
    return std::string(text, res.ptr);
}

std::string leiNumber(double lei, double rate) {
    return leiFigureText(roundLei(lei, rate), rate);
}

std::string leiWithVatNumber(double euro, double rate) {
    return leiNumber(euro * kVat * rate, rate);
}

std::string amountNumber(double amount, const AmountStyle& style) {
    if (style.euroTariff && style.showLei) return leiWithVatNumber(amount, style.rate);
    return formatGeneral(amount);
}

std::string amountText(double amount, const AmountStyle& style) {
    return amountNumber(amount, style) + (style.inLei() ? " lei" : " €");
}

std::string monthlyTotalText(double monthEuroSum, double monthLeiSum, double sessionSum,
                             bool lineConnected, const AmountStyle& style) {
    const double s = lineConnected ? sessionSum : 0.0;
    // Lei are written one way whichever tariff is loaded: choosing an account
    // priced in lei must not turn "8800.00 lei" into "8800 lei".
    if (!style.euroTariff) return leiFigureText(monthLeiSum + s, style.rate) + " lei";
    if (style.showLei) {
        const double converted = roundLei((monthEuroSum + s) * kVat * style.rate, style.rate);
        return leiFigureText(converted + monthLeiSum, style.rate) + " lei";
    }
    return formatGeneral(roundTotal(monthEuroSum + s)) + " €";
}

std::string pulseText(int seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds / 60) + "m si " + std::to_string(seconds % 60) + " s";
}

}  // namespace zelvori
