// The cost engine's tick runs on every wake of the main window's timers, so a
// tick with no boundary due must cost next to nothing; pricing a long session
// (the catch-up, the price command) must stay fast even with short pulses.
#include <benchmark/benchmark.h>

#include "FakeClock.h"
#include "FakeCostEvents.h"
#include "platform/SystemTimeZone.h"
#include "tariff/CostEngine.h"
#include "tariff/TariffFile.h"

namespace {

using namespace zelvori;

std::string week(int pulseSeconds) {
    char line[96];
    std::snprintf(line, sizeof line, "|00-07-%03d   50|08-19-%03d  139|20-23-%03d   70\r\n",
                  pulseSeconds, pulseSeconds, pulseSeconds);
    std::string s;
    for (int i = 0; i < 7; ++i) s += line;
    return s;
}

TariffTable table(int pulseSeconds) {
    TariffTable t;
    applyTariff(parseTariff(week(pulseSeconds), true, LocalDateTime::fromDate(2026, 3, 2)), t);
    return t;
}

void BM_TickWithNoBoundaryDue(benchmark::State& state) {
    test::FakeClock clock(LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0));
    const TariffTable t = table(60);
    SessionFlags flags;
    flags.lineConnected = true;
    flags.sessionRunning = true;
    test::FakeCostEvents events;
    test::FakeDialHangUp dial;
    CostEngine engine(clock, t, flags, events, dial);
    engine.startSession();
    clock.advance(10'000);
    for (auto _ : state) {
        engine.tickBoundaries();
        engine.tickStopwatch();
        benchmark::DoNotOptimize(engine.nextBoundaryTimerDue());
    }
    if (engine.pulses() != 1) state.SkipWithError("a pulse was charged");
}
BENCHMARK(BM_TickWithNoBoundaryDue);

// Hours of session priced by the walk: args are hours and pulse seconds. The
// machine's zone, as `price` reads it: each pulse asks it for the wall clock.
void BM_PriceLongSession(benchmark::State& state) {
    const SystemTimeZone zone;
    const TariffTable t = table(static_cast<int>(state.range(1)));
    const std::int64_t from = LocalDateTime::fromDate(2026, 3, 2, 7, 13, 5).epochMs();
    const std::int64_t to = from + state.range(0) * 3'600'000;
    std::int64_t pulses = 0;
    for (auto _ : state) {
        const SessionPrice p = priceSession(t, zone, from, to);
        pulses = p.pulses;
        benchmark::DoNotOptimize(p.sum);
    }
    state.counters["pulses"] = static_cast<double>(pulses);
    state.counters["ns_per_pulse"] = benchmark::Counter(
        static_cast<double>(pulses),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PriceLongSession)
    ->Args({8, 60})
    ->Args({24 * 7, 60})
    ->Args({24, 1})
    ->Unit(benchmark::kMicrosecond);

// A late tick after the program was asleep for a day, with 1 s pulses.
void BM_LateTickAfterADay(benchmark::State& state) {
    const TariffTable t = table(1);
    for (auto _ : state) {
        state.PauseTiming();
        test::FakeClock clock(LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0));
        SessionFlags flags;
        flags.lineConnected = true;
        flags.sessionRunning = true;
        test::FakeCostEvents events;
        test::FakeDialHangUp dial;
        CostEngine engine(clock, t, flags, events, dial);
        engine.startSession();
        clock.advance(86'400'000);
        state.ResumeTiming();
        engine.tickBoundaries();
        benchmark::DoNotOptimize(engine.sessionSum());
    }
}
BENCHMARK(BM_LateTickAfterADay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
