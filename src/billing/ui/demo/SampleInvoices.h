#pragma once

#include <filesystem>

#include "settings/SettingsStore.h"

namespace zelvori {

// Writes a sample "Facturi" folder of the year (January to May, with the
// session log's own line writer) and keeps a euro rate for some months.
void writeSampleInvoices(const std::filesystem::path& installDir, int year,
                         SettingsStore& settings);

}  // namespace zelvori
