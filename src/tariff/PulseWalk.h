#pragma once

#include <cstdint>
#include <functional>

#include "tariff/Intervals.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// One step of the operator's pulse grid at a local moment (milliseconds on the
// local timeline, LocalDateTime::epochMs). A step that finds a slot with a
// pulse length pays its price and lasts one pulse; a step that finds no slot,
// or a pulse length of 0, pays nothing and lasts to the next whole hour, where
// the lookup is tried again. Every step moves time forward, so walks end.
struct PulseStep {
    std::int64_t startMs = 0;
    IntervalRef interval;
    bool charged = false;
    double price = 0.0;
    std::int64_t nextMs = 0;  // where the next step begins
};

PulseStep pulseStep(const TariffTable& table, std::int64_t startMs);

// The price of a finished session as the operator bills it: pulses begin at
// `fromMs`, each paid at its start at the price in force then; every pulse
// that began before `toMs` is paid, and the one at `fromMs` always.
struct SessionPrice {
    std::int64_t pulses = 0;
    double sum = 0.0;
};

SessionPrice priceSession(const TariffTable& table, std::int64_t fromMs, std::int64_t toMs,
                          const std::function<void(const PulseStep&)>& onPulse = {});

}  // namespace zelvori
