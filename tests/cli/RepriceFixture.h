#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../billing/InvoiceFixture.h"
#include "CliInProcess.h"
#include "ScopedTimeZone.h"
#include "TempDir.h"
#include "invoice/InvoiceLine.h"
#include "settings/SettingsStore.h"

namespace zelvori::test {

// An installation folder with the delivered tariff files and a month billed
// on "$Romtelecom_ASI.txt", in the zone of Bucharest. 30 November 2026 is a
// Monday, 1 December a holiday.
class RepriceFixture : public ::testing::Test {
protected:
    TempConfigHome config;
    TempDir install;
    ScopedTimeZone zone{ScopedTimeZone::kBucharest};
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};

    static std::string line(const std::string& start, const std::string& stop,
                            const std::string& duration, double sum) {
        return composeInvoiceLine(start, stop, duration, sum, true,
                                  invoiceTail(SessionEnding::UserOrLine, true, "Acasa", 52000));
    }

    void SetUp() override {
        const char* home = std::getenv("ZELVORI_HOME");
        ASSERT_NE(home, nullptr);
        std::filesystem::create_directories(install.path() / "Tarife");
        for (const auto& f :
             std::filesystem::directory_iterator(std::filesystem::path(home) / "Tarife")) {
            std::filesystem::copy_file(f.path(), install.path() / "Tarife" / f.path().filename());
        }
        store.set("Startup", "dolar", "5");
        writeMonthFile(install.path() / "Facturi", "Decembrie 2026",
                       {
                           // ASI 0.0378; artelline 0.06; EasyNet two 120 s pulses,
                           // 0.0090 and 0.0190: 0.028; normal 2 x 0.0104 + 2 x 0.0260:
                           // 0.0728.
                           line("30.11.2026 07:58:30", "30.11.2026 08:02:30", "00:04:00", 0.0378),
                           // ASI 0.0170; artelline 0.0185; EasyNet 0.0120 at 23:59 on
                           // Monday and 0.0090 at 00:01 on the holiday: 0.021; normal
                           // 3 x 0.0104: 0.0312.
                           line("30.11.2026 23:59:00", "01.12.2026 00:01:30", "00:02:30", 0.0170),
                           "02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05",
                       });
    }

    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--home", install.path().string(), "invoice", "reprice", "Decembrie 2026"});
        return cli(args);
    }
};

}  // namespace zelvori::test
