// Listing and totalling a month file of 100,000 session lines: every keystroke
// in the invoice window's rate box lists the month again, so this must stay
// far below what a user notices. Compare with `wc -l` on the same file (the
// file is left at $TMPDIR/zelvori-bench-month when ZELVORI_BENCH_KEEP is set).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "billing/InvoiceListing.h"
#include "billing/SessionSort.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"

namespace {

using namespace zelvori;

constexpr int kLines = 100'000;

struct MonthFile {
    std::filesystem::path dir;
    std::string name = "Mai 2005";

    MonthFile() {
        dir = std::filesystem::temp_directory_path() / "zelvori-bench-month";
        std::filesystem::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary);
        out << invoiceHeader(name);
        for (int i = 0; i < kLines; ++i) {
            const int day = 1 + i % 28, hour = i % 24, minute = i % 60;
            char start[32];
            std::snprintf(start, sizeof start, "%02d.05.2005 %02d:%02d:%02d", day, hour, minute,
                          i % 60);
            const bool lei = i % 7 == 0;
            out << composeInvoiceLine(
                       start, start, "00:09:29", lei ? 500 : 0.0139 * (i % 50), !lei,
                       invoiceTail(i % 5 == 0 ? SessionEnding::Program : SessionEnding::UserOrLine,
                                   true, "Dialnet", 52000))
                << kLineEnd;
        }
    }
    ~MonthFile() {
        if (std::getenv("ZELVORI_BENCH_KEEP") == nullptr) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

MonthFile& file() {
    static MonthFile f;
    return f;
}

// The invoice window keeps its store and its listing and lists again on every
// change of the rate: read, parse, total and build every row's texts.
void BM_ListMonthOf100kLines(benchmark::State& state) {
    MonthFile& f = file();
    SessionStore store;
    InvoiceListing listing;
    for (auto _ : state) {
        loadMonthFile(store, f.dir, f.name, 2005);
        fillMonthListing(listing, store, 36000, f.name);
        benchmark::DoNotOptimize(listing.a1);
        benchmark::DoNotOptimize(listing.b1);
    }
    state.counters["lines"] = static_cast<double>(store.count());
}
BENCHMARK(BM_ListMonthOf100kLines)->Unit(benchmark::kMillisecond);

// The first listing of a month, with nothing to reuse (zelvori-cli's case).
void BM_ListMonthOf100kLinesFresh(benchmark::State& state) {
    MonthFile& f = file();
    for (auto _ : state) {
        SessionStore store;
        loadMonthFile(store, f.dir, f.name, 2005);
        const InvoiceListing l = monthListing(store, 36000, f.name);
        benchmark::DoNotOptimize(l.a1);
    }
}
BENCHMARK(BM_ListMonthOf100kLinesFresh)->Unit(benchmark::kMillisecond);

// What `wc -l` does on the same file: read it and count its lines.
void BM_CountLinesOnly(benchmark::State& state) {
    MonthFile& f = file();
    for (auto _ : state) {
        std::size_t n = 0;
        forEachLine(f.dir / f.name, [&](std::string_view) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CountLinesOnly)->Unit(benchmark::kMillisecond);

void BM_SortMonthOf100kLinesByAmount(benchmark::State& state) {
    MonthFile& f = file();
    SessionStore store;
    for (auto _ : state) {
        state.PauseTiming();
        loadMonthFile(store, f.dir, f.name, 2005);
        state.ResumeTiming();
        sortSessions(store, SortKey::Amount, false);
        benchmark::DoNotOptimize(store.records().front().amount);
    }
}
BENCHMARK(BM_SortMonthOf100kLinesByAmount)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
