// Repricing a month of 100,000 sessions on every delivered tariff, as
// `zelvori-cli invoice reprice NAME --all` and "Compara tarifele" do: read the
// month file, read the tariff files, price every session on each. The goal
// is under 2 s for the whole; the figure is printed beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "billing/Repricing.h"
#include "invoice/InvoiceLine.h"
#include "platform/LocalDateTime.h"
#include "platform/SystemTimeZone.h"

namespace {

using namespace zelvori;

constexpr int kSessions = 100'000;

struct MonthFile {
    std::filesystem::path dir;
    std::string name = "Octombrie 2026";

    // Sessions on whole seconds all through October 2026 (the end of summer
    // time among them), from a second to three hours long.
    MonthFile() {
        dir = std::filesystem::temp_directory_path() / "zelvori-bench-reprice";
        std::filesystem::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary);
        out << invoiceHeader(name);
        const SystemTimeZone zone;
        std::mt19937_64 random(2026);
        const std::int64_t monthStart =
            zone.instantsOf(LocalDateTime::fromDate(2026, 10, 1)).earlier;
        for (int i = 0; i < kSessions; ++i) {
            const std::int64_t start =
                monthStart + static_cast<std::int64_t>(random() % (31 * 86'400)) * 1000;
            const std::int64_t seconds = 1 + static_cast<std::int64_t>(random() % (3 * 3600));
            const LocalDateTime from = zone.localAt(start);
            const LocalDateTime to = zone.localAt(start + seconds * 1000);
            char duration[16];
            std::snprintf(duration, sizeof duration, "%02lld:%02lld:%02lld",
                          static_cast<long long>(seconds / 3600),
                          static_cast<long long>(seconds / 60 % 60),
                          static_cast<long long>(seconds % 60));
            out << composeInvoiceLine(
                       from.dateTimeText(), to.dateTimeText(), duration,
                       0.0001 * static_cast<double>(seconds / 60), true,
                       invoiceTail(SessionEnding::UserOrLine, true, "Dialnet", 52000))
                << kLineEnd;
        }
    }
    ~MonthFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

MonthFile& file() {
    static MonthFile f;
    return f;
}

const std::filesystem::path kTariffs = ZELVORI_TARIFFS;

// What the command does, from the files to the comparison.
TariffComparison repriceOnEveryTariff(const TimeZone& zone, std::size_t& sessions) {
    RepricingMonth month;
    readRepricingMonth(file().dir / file().name, zone, month);
    std::vector<SkippedTariff> skipped;
    const std::vector<NamedTariff> tariffs =
        readEveryTariff({kTariffs}, LocalDateTime::fromDate(2026, 10, 1), skipped);
    sessions = month.sessions.size();
    return compareTariffs(month, tariffs, zone, 5);
}

void BM_RepriceMonthOf100kSessionsOnEveryTariff(benchmark::State& state) {
    const SystemTimeZone zone;
    file();
    std::size_t sessions = 0;
    std::size_t tariffs = 0;
    for (auto _ : state) {
        const TariffComparison c = repriceOnEveryTariff(zone, sessions);
        tariffs = c.tariffs.size();
        benchmark::DoNotOptimize(c.tariffs.data());
    }
    state.counters["sessions"] = static_cast<double>(sessions);
    state.counters["tariffs"] = static_cast<double>(tariffs);
    state.SetLabel("goal < 2 s");
}
BENCHMARK(BM_RepriceMonthOf100kSessionsOnEveryTariff)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The month is written and read in Romania's zone, summer time and all,
    // unless the run names another.
    if (std::getenv("TZ") == nullptr) setenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4", 1);
    tzset();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // One plain run, the figure beside its goal.
    const SystemTimeZone zone;
    std::size_t sessions = 0;
    const auto began = std::chrono::steady_clock::now();
    const TariffComparison c = repriceOnEveryTariff(zone, sessions);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::printf("repricing %zu sessions on %zu tariffs: %.3f s (goal < 2 s)\n", sessions,
                c.tariffs.size(), took.count());
    return 0;
}
