// The tariff reader and checker on any text, and an evening's session priced
// on what they read: nothing may fail, every step of the walk must move time
// forward, no sum may come out negative or not a number, and the walk by
// hourly runs must price it the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/TimeZone.h"
#include "tariff/PulseWalk.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffFile.h"
#include "tariff/TariffTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool euro = (data[0] & 1) != 0;
    // The second byte picks the hour the session begins, so the walk meets
    // every slot boundary of the week sooner or later.
    const int startHour = data[1] % 24;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const auto today = zelvori::LocalDateTime::fromDate(2026, 12, 14, 12);
    const zelvori::ParsedTariff parsed = zelvori::parseTariff(text, euro, today);
    (void)zelvori::checkTariff(parsed);
    zelvori::TariffTable table;
    zelvori::applyTariff(parsed, table);

    const zelvori::FixedOffsetZone zone(2 * 3600 * 1000);
    const std::int64_t from =
        zelvori::LocalDateTime::fromDate(2026, 12, 13, startHour).epochMs() - 2 * 3600 * 1000;
    const std::int64_t to = from + 2 * 3600 * 1000;
    std::int64_t last = from - 1;
    const zelvori::SessionPrice price =
        zelvori::priceSession(table, zone, from, to, [&](const zelvori::PulseStep& step) {
            if (step.startMs <= last || step.nextMs <= step.startMs) __builtin_trap();
            if (!(step.price >= 0.0)) __builtin_trap();
            last = step.startMs;
        });
    if (!(price.sum >= 0.0) || !std::isfinite(price.sum)) __builtin_trap();
    // Counted an hour's run at a time, the walk gives the very same price.
    const zelvori::SessionPrice inRuns = zelvori::priceSessionInRuns(table, zone, from, to);
    if (inRuns.pulses != price.pulses || inRuns.sum != price.sum) __builtin_trap();
    return 0;
}
