#pragma once

#include <cstdint>
#include <functional>

#include "platform/TimeZone.h"
#include "tariff/Intervals.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// One step of the operator's pulse grid at a real instant (milliseconds since
// 1970 UTC). The grid runs on real time: the operator's meter does not jump
// with the wall clock. The price is the one of the interval in force at the
// step's wall-clock reading, so a pulse that begins at 03:30 of a repeated
// autumn hour is paid at the 03:00 slot's price both times. A step that finds
// a slot with a pulse length pays its price and lasts one pulse; a step that
// finds no slot, or a pulse length of 0, pays nothing and lasts to the wall
// clock's next whole hour, never more than an hour of real time, where the
// lookup is tried again. Every step moves time forward, so walks end.
struct PulseStep {
    std::int64_t startMs = 0;
    LocalDateTime local;  // the wall clock at startMs
    IntervalRef interval;
    bool charged = false;
    double price = 0.0;
    std::int64_t nextMs = 0;  // where the next step begins
};

PulseStep pulseStep(const TariffTable& table, const TimeZone& zone, std::int64_t startMs);

// The price of a finished session as the operator bills it: pulses begin at
// `fromMs`, each paid at its start at the price in force then; every pulse
// that began before `toMs` is paid, and the one at `fromMs` always.
struct SessionPrice {
    std::int64_t pulses = 0;
    double sum = 0.0;
};

SessionPrice priceSession(const TariffTable& table, const TimeZone& zone, std::int64_t fromMs,
                          std::int64_t toMs,
                          const std::function<void(const PulseStep&)>& onPulse = {});

// The same price as priceSession, for pricing many sessions at once: the
// pulses that begin within one hour of the wall clock all find the same slot,
// so they are counted without reading the zone for each. A run is taken whole
// only when the zone's offset at its last pulse is the one at its first (no
// zone changes its offset twice within an hour); otherwise the walk goes on a
// pulse at a time. The sum is added pulse by pulse, so it is the very double
// priceSession gives.
SessionPrice priceSessionInRuns(const TariffTable& table, const TimeZone& zone, std::int64_t fromMs,
                                std::int64_t toMs);

}  // namespace zelvori
