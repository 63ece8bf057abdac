// The product site's description file, whatever it holds, read and acted on
// against a settings store of its own: nothing may fail, the browser is only
// ever given a web address, and "dolar" only a positive number.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "extras/UpdateDescription.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace {

zelvori::Registry& registry() {
    static const std::unique_ptr<zelvori::Registry> reg = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("zelvori-fuzz-update-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto opened = zelvori::Registry::open(dir / "registry.db");
        if (!opened.registry) std::abort();
        return std::move(opened.registry);
    }();
    return *reg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvori;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UpdateDescription d = readUpdateDescription(text);
    SettingsStore store(registry());
    store.setStartup("last update", "0");
    store.setStartup("dolar", "4.9");
    const UpdateAnalysis a =
        analyzeUpdate(d, store, LocalDateTime::fromDate(2026, 12, 14, 12), kRunningVersion);
    if (a.showWindow && !a.actedOn) __builtin_trap();
    if (!a.notices.downloadAddress.empty() && !isWebAddress(a.notices.downloadAddress))
        __builtin_trap();
    if (a.newRate) {
        const double rate = std::strtod(store.startup("dolar").c_str(), nullptr);
        if (!(rate > 0.0)) __builtin_trap();
    }
    const std::string webpage = store.startup("webpage");
    if (a.actedOn && webpage == d.webpage && !d.webpage.empty() && !isWebAddress(webpage))
        __builtin_trap();
    return 0;
}
