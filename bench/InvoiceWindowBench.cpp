// The invoice window on a month of 100,000 sessions written in the order the
// session log writes them (oldest first): opening it (read, list, show) and
// sorting it by each key in both directions, as the statistics menu does.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QTreeView>

#include "billing/ui/BillingHost.h"
#include "billing/ui/InvoiceWindow.h"
#include "billing/ui/SessionListModel.h"
#include "invoice/InvoiceLine.h"
#include "platform/Registry.h"
#include "platform/TextEditor.h"
#include "tariff/Duration.h"

namespace {

using namespace zelvori;

constexpr int kSessions = 100'000;

// Answers the invoice window with fixed values for May 2005, so the runs don't depend on the day
// or on the user's own accounts. Only the settings are real, kept in a registry inside the
// fixture's folder.
class BenchHost : public BillingHost {
public:
    explicit BenchHost(std::filesystem::path home)
        : home_(std::move(home)),
          reg_(Registry::open(home_ / "registry.db").registry),
          settings_(*reg_) {}
    std::filesystem::path userFolder() const override { return home_; }
    SettingsStore& settings() override { return settings_; }
    std::vector<std::string> accountNames() const override { return {"Dialnet", "Xnet"}; }
    std::string currentMonthName() const override { return "Mai"; }
    int billingYear() const override { return 2005; }
    int billingDay() const override { return 1; }
    std::string dolarText() const override { return "36500"; }
    LocalDateTime localNow() const override { return LocalDateTime::fromDate(2005, 5, 20); }
    void showMessage(const std::string&, bool) override {}

private:
    // The order of these three matters: members are initialised as declared, the registry file is
    // opened under home_, and settings_ is built on *reg_. Destruction runs the other way, so the
    // settings go before the registry they use.
    std::filesystem::path home_;
    std::unique_ptr<Registry> reg_;
    SettingsStore settings_;
};

// Reports success without starting anything, and leaves the error text untouched.
class NoEditor : public TextEditor {
public:
    bool open(const std::filesystem::path&, std::string&) override { return true; }
    bool openEmpty(std::string&) override { return true; }
};

// The window is declared last because it is built on the host and the editor, and both must
// outlive it.
struct Fixture {
    std::filesystem::path home = std::filesystem::temp_directory_path() / "zelvori-bench-window";
    std::unique_ptr<BenchHost> host;
    NoEditor editor;
    std::unique_ptr<InvoiceWindow> window;

    Fixture() {
        // A run that was cut short leaves its folder behind, and an old registry there would carry
        // its settings into this run.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "Facturi");
        std::ofstream out(home / "Facturi" / "Mai 2005", std::ios::binary);
        out << invoiceHeader("Mai 2005");
        // 100,000 sessions in 31 days, one after the other: about 26 s each.
        for (int i = 0; i < kSessions; ++i) {
            // Seconds since the start of 1 May. The last session, i = 99,999, starts at 2,599,974
            // s: 30 whole days and 7,974 s, so it is dated the 31st and the month never overflows.
            const std::int64_t t = static_cast<std::int64_t>(i) * 26;
            char start[32], stop[32];
            std::snprintf(start, sizeof start, "%02d.05.2005 %s", 1 + static_cast<int>(t / 86400),
                          clockText(t % 86400).c_str());
            // The day is worked out again from t + 20, since a session may cross midnight: i =
            // 3323 starts at 86,398 s on the 1st and stops at 86,418 s, 18 s into the 2nd.
            std::snprintf(stop, sizeof stop, "%02d.05.2005 %s",
                          1 + static_cast<int>((t + 20) / 86400),
                          clockText((t + 20) % 86400).c_str());
            // Every ninth session is 120 lei; the others take one of 40 amounts from 0.0139 to
            // 0.556. So few values over 100,000 rows give a sort by amount long runs of equal
            // keys.
            const bool lei = i % 9 == 0;
            out << composeInvoiceLine(start, stop, clockText(20 + i % 5),
                                      lei ? 120 : 0.0139 * (1 + i % 40), !lei,
                                      invoiceTail(SessionEnding::UserOrLine, true,
                                                  i % 2 ? "Dialnet" : "Xnet", 52000))
                << kLineEnd;
        }
        // The stream would otherwise keep its last buffered lines until the constructor ends,
        // after the window has been made.
        out.close();
        host = std::make_unique<BenchHost>(home);
        window =
            std::make_unique<InvoiceWindow>(*host, editor, InvoicePrinter([] { return false; }));
    }
    // The window goes first, while its host and editor still exist. The removal takes an error
    // code because an exception leaving a destructor would end the program.
    ~Fixture() {
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

// Made on first use and put away before the application object goes: a
// window left to the static destructors would outlive it.
std::unique_ptr<Fixture>& fixtureSlot() {
    static std::unique_ptr<Fixture> f;
    return f;
}

// The benchmarks call this before their timed loops, so writing the 100,000 lines is never
// measured. The library may run a benchmark function several times; all of them share the one
// fixture.
Fixture& fixture() {
    auto& f = fixtureSlot();
    if (!f) f = std::make_unique<Fixture>();
    return *f;
}

void BM_OpenMonthOf100kSessions(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        f.window->openMonth("Mai 2005");
        // Work the opening has put in the event queue runs here, so it counts in this pass and
        // doesn't slip into the next.
        QApplication::processEvents();
        benchmark::DoNotOptimize(f.window->model()->rowCount());
    }
    state.counters["rows"] = f.window->model()->rowCount();
}
BENCHMARK(BM_OpenMonthOf100kSessions)->Unit(benchmark::kMillisecond);

// The first opening, in a window that has listed nothing yet: every row's
// memory is new.
void BM_OpenMonthInANewWindow(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<InvoiceWindow>(*f.host, f.editor,
                                                 InvoicePrinter([] { return false; }));
        state.ResumeTiming();
        w->openMonth("Mai 2005");
        QApplication::processEvents();
        // Freeing the window and its rows is left out of the figure. The clock must run again
        // before the loop comes round, as the library expects it running there.
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMonthInANewWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortWindow(benchmark::State& state) {
    auto& f = fixture();
    const auto key = static_cast<SortKey>(state.range(0));
    const bool ascending = state.range(1) != 0;
    for (auto _ : state) {
        // Without a fresh opening the second pass would sort rows already in the wanted order; its
        // cost stays outside the time.
        state.PauseTiming();
        f.window->openMonth("Mai 2005");  // the store in file order each time
        state.ResumeTiming();
        f.window->sortSessionsBy(key, ascending);
        QApplication::processEvents();
    }
}
// With the file written oldest first, Date ascending meets rows already in order and Date
// descending meets them reversed. The fixed iteration count keeps the untimed reopenings few.
BENCHMARK(BM_SortWindow)
    ->ArgNames({"key", "asc"})
    ->Args({static_cast<int>(SortKey::Date), 1})
    ->Args({static_cast<int>(SortKey::Date), 0})
    ->Args({static_cast<int>(SortKey::Time), 1})
    ->Args({static_cast<int>(SortKey::Amount), 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

// Written out in place of BENCHMARK_MAIN because widgets need a living QApplication: it is made
// before any benchmark runs and is still there when the fixture is put away. The platform is set
// first, as the QApplication constructor reads it.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureSlot().reset();
    return 0;
}
