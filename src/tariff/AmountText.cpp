#include "tariff/AmountText.h"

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

std::string amountNumber(double amount, const AmountStyle& style) {
    if (style.euroTariff && style.showLei) return formatGeneral(whole(amount * kVat * style.rate));
    return formatGeneral(amount);
}

std::string amountText(double amount, const AmountStyle& style) {
    return amountNumber(amount, style) + (style.inLei() ? " lei" : " €");
}

std::string monthlyTotalText(double monthEuroSum, double monthLeiSum, double sessionSum,
                             bool lineConnected, const AmountStyle& style) {
    const double s = lineConnected ? sessionSum : 0.0;
    if (!style.euroTariff) return formatGeneral(roundTotal(monthLeiSum + s)) + " lei";
    if (style.showLei) {
        return formatGeneral(
                   roundTotal(whole((monthEuroSum + s) * kVat * style.rate) + monthLeiSum)) +
               " lei";
    }
    return formatGeneral(roundTotal(monthEuroSum + s)) + " €";
}

std::string pulseText(int seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds / 60) + "m si " + std::to_string(seconds % 60) + " s";
}

}  // namespace zelvori
