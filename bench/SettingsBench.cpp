// Read and write latency of the settings store: timer ticks read keys, so a
// read must cost microseconds.
#include <benchmark/benchmark.h>

#include "TempDir.h"
#include "settings/SettingsStore.h"

namespace {

using namespace zelvori;

struct Fixture {
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    Fixture() {
        for (int i = 0; i < 80; ++i) store.set("Startup", "key" + std::to_string(i), "value");
        store.set("Startup", "dolar", "41000");
    }
};

void BM_ReadKey(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.get("startup", "DOLAR"));
}
BENCHMARK(BM_ReadKey);

void BM_ReadMissingKey(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.get("Startup", "nothing"));
}
BENCHMARK(BM_ReadMissingKey);

void BM_ReadNumber(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.number("Startup", "dolar"));
}
BENCHMARK(BM_ReadNumber);

// Every write is a durable transaction (synchronous=FULL): an fsync each.
void BM_WriteKey(benchmark::State& state) {
    Fixture f;
    int i = 0;
    for (auto _ : state) f.store.set("CurentConexion", "timespend", std::to_string(++i));
}
BENCHMARK(BM_WriteKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
