#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CliContext.h"
#include "platform/LocalDateTime.h"
#include "tariff/TariffFile.h"
#include "tariff/TariffTable.h"

namespace zelvori::cli {

// A tariff file named on the command line, read as Zelvori reads it.
struct TariffArgument {
    std::filesystem::path path;
    std::string name;  // the file name, which decides euro or lei
    ParsedTariff parsed;
    TariffTable table;
};

// FILE is a path; a bare name that is not one is looked up in the Tarife
// folder of the installation folder, without regard to case. Prints why to
// the error stream and returns nothing when the file cannot be read.
std::optional<TariffArgument> openTariffArgument(CliContext& ctx, std::string_view command,
                                                 std::string_view file,
                                                 const LocalDateTime& readDate);

}  // namespace zelvori::cli
