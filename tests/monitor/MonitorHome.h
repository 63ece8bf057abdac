#pragma once

// The ground a SessionMonitor test stands on: an installation folder with a
// one-minute tariff of 0.01 bound to "Demo" (and a Kestrany to start), and a
// store just past the first run, early in a March billing month.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "settings/SettingsStore.h"
#include "tariff/TariffBinding.h"

namespace zelvori::test {

inline void prepareMonitorHome(SettingsStore& settings, const std::filesystem::path& install) {
    std::filesystem::create_directories(install / "Tarife");
    std::string week;
    for (int i = 0; i < 7; ++i) week += "|00-23-060  100\r\n";
    std::ofstream(install / "Tarife" / "$Romtelecom_normal.txt", std::ios::binary) << week;
    std::ofstream(install / "Kestrany") << "";
    for (auto [k, v] : {std::pair{"curentmonth", "Martie"},
                        {"curyear", "2026"},
                        {"theday", "1"},
                        {"lastday", "2"},
                        {"totaltoday", "0"},
                        {"totaltimetoday", "00:00:00"},
                        {"totalsum", "0"},
                        {"totalsumdol", "0"},
                        {"totaltime", "0:00:00"},
                        {"dolar", "4.9"},
                        {"last", "0"},
                        {"oprit", "true"}}) {
        settings.set(SettingsStore::kStartup, k, v);
    }
    bindTariff(settings, "Demo", "$Romtelecom_normal.txt");
}

}  // namespace zelvori::test
