// The modem's diagnostic log, whatever it holds, read to date a connection:
// both date orders, with and without the connection's statistics.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "FakeClock.h"
#include "invoice/ModemLog.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace {

const std::string kXpKey =
    "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";

struct Home {
    std::filesystem::path dir;
    std::unique_ptr<zelvori::Registry> reg;
    std::unique_ptr<zelvori::ModemLog> log;

    // The log path goes into the registry before find_modem_log runs, and it is the same
    // ModemLog.txt that each run rewrites with its input.
    Home() {
        dir = std::filesystem::temp_directory_path() /
              ("zelvori-fuzz-modemlog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto opened = zelvori::Registry::open(dir / "registry.db");
        if (!opened.registry) std::abort();
        reg = std::move(opened.registry);
        reg->setValue(zelvori::RegRoot::HKEY_LOCAL_MACHINE, kXpKey + "\\0000", "LoggingPath",
                      zelvori::RegValue((dir / "ModemLog.txt").string()));
        log = std::make_unique<zelvori::ModemLog>(*reg);
        log->find_modem_log(true);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvori;
    // Built on the first call and kept for the whole process, so the registry and the log object
    // carry over from one input to the next.
    static Home home;
    if (size < 1) return 0;
    // Two bits of the first byte pick the case: 3 gives "dmy" with a duration of 600000, 0 gives
    // "mdy" with none.
    const bool dayFirst = (data[0] & 1) != 0;
    const bool withStatistics = (data[0] & 2) != 0;
    {
        // The inner scope closes the stream, so the bytes are on file before the log is read;
        // truncation drops the longer tail of an earlier input.
        std::ofstream out(home.dir / "ModemLog.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    SettingsStore store(*home.reg);
    // The registry outlives the run, so this start-up value is blanked each time to keep one
    // input's result out of the next.
    store.setStartup("lastlogstart", "");
    test::FakeClock clock{LocalDateTime::fromDate(2005, 4, 5, 19, 10, 0)};
    const std::optional<std::int64_t> duration =
        withStatistics ? std::optional<std::int64_t>(600'000) : std::nullopt;
    (void)home.log->read_modem_log(store, clock, duration, dayFirst ? "dmy" : "mdy");
    return 0;
}
