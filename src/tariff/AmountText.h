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

// Lei as the user reads them. The old leu, tens of thousands to the euro, is
// shown in whole lei. Once a leu is worth more than a cent of a euro (a rate
// under 100 lei per euro) whole lei would swallow a session's cost, 0.0139 €
// reading "0 lei" at a rate of 5, so lei are then shown to the ban, with two
// decimals. A rate of 0 (none set) keeps whole lei. Rounding is to the
// nearest, halves to the even neighbour.
inline constexpr double kBaniRateLimit = 100;
bool leiToTheBan(double rate);
// A lei figure rounded as shown at this rate: whole lei, or to the ban.
double roundLei(double lei, double rate);
// The text of a lei figure already rounded (roundLei) or summed from such
// figures: two decimals at a rate under 100, else the shortest general form.
std::string leiFigureText(double lei, double rate);
// The text of a lei amount: roundLei, then leiFigureText. No unit.
std::string leiNumber(double lei, double rate);
// The lei a euro amount is shown as, VAT included: amount x 1.19 x rate.
std::string leiWithVatNumber(double euro, double rate);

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
