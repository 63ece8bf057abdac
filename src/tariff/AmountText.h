#pragma once

#include <string>

namespace zelvori {

// Lei shown to the user for a euro amount: amount x 1.19 VAT x the euro rate.
constexpr double kVat = 1.19;

// x rounded to the nearest whole number, halves to the even neighbour.
double whole(double x);

// A sum of many amounts, rid of the noise that adding binary fractions leaves
// in its last digits ("14.9760000000004" for 14.976): rounded to 5 decimals,
// halves to even. Session amounts carry 4 decimals and prices no more, so no
// real digit is lost; the invoice window rounds its euro total the same way.
double roundTotal(double sum);

// How amounts are shown: the tariff's currency and the display currency.
struct AmountStyle {
    bool euroTariff = true;  // a "$" tariff file prices in euro
    bool showLei = false;    // display currency; a lei tariff always shows lei
    double rate = 0.0;       // lei per euro

    bool inLei() const { return showLei || !euroTariff; }
};

// The number part of an amount's text (no unit), as the mini window shows it.
std::string amountNumber(double amount, const AmountStyle& style);
// The amount's text with its unit: "... lei" or "... €".
std::string amountText(double amount, const AmountStyle& style);

// The monthly total label. sessionSum counts only while the line is connected.
std::string monthlyTotalText(double monthEuroSum, double monthLeiSum, double sessionSum,
                             bool lineConnected, const AmountStyle& style);

// A pulse length: "45 s", "1 min", "1m si 30 s".
std::string pulseText(int seconds);

}  // namespace zelvori
