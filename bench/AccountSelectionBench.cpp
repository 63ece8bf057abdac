// Choosing an account in the account panel reads the whole billing month's
// invoice file to total the account's sessions, then writes the captions.
// A heavy month of 4000 sessions (the session store's size) must still feel
// instant on a click.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "billing/InvoiceOpening.h"
#include "dialup/AccountCaptions.h"
#include "invoice/InvoiceLine.h"

namespace {

using namespace zelvori;

struct MonthFile {
    std::filesystem::path dir;
    std::string name = "Mai 2005";

    explicit MonthFile(int lines) {
        dir = std::filesystem::temp_directory_path() /
              ("zelvori-bench-accounts-" + std::to_string(lines));
        std::filesystem::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary);
        out << invoiceHeader(name);
        for (int i = 0; i < lines; ++i) {
            char start[32];
            std::snprintf(start, sizeof start, "%02d.05.2005 %02d:%02d:%02d", 1 + i % 28, i % 24,
                          i % 60, i % 60);
            const bool lei = i % 7 == 0;
            out << composeInvoiceLine(start, start, "00:09:29", lei ? 500 : 0.0139 * (i % 50), !lei,
                                      invoiceTail(SessionEnding::UserOrLine, true,
                                                  i % 3 == 0 ? "Acasa" : "Birou", 52000))
                << kLineEnd;
        }
    }
    ~MonthFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_AccountCaptions(benchmark::State& state) {
    MonthFile month(static_cast<int>(state.range(0)));
    SessionStore sessions;
    const AmountStyle style{true, true, 41000};
    for (auto _ : state) {
        const auto totals = accountMonthTotals(sessions, month.dir, month.name, 2005, "Acasa");
        benchmark::DoNotOptimize(infkntCaption("Acasa", totals, style));
        benchmark::DoNotOptimize(tarifCaption({0.0139, 60}, style));
    }
}
BENCHMARK(BM_AccountCaptions)->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
