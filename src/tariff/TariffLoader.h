#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalDateTime.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// The instructions for writing a tariff file, in the installation folder.
constexpr std::string_view kTariffHowToFile = "Cum sa creati  un fisier tarif.txt";

// The folder of the tariff files below the installation folder.
std::filesystem::path tariffFolder(const std::filesystem::path& installDir);

// The file in `folder` whose name equals `name` without regard to case, as the
// folder lists it. Only plain names can match: a name with a folder part,
// "." or ".." never does, so a binding cannot point outside the folder.
std::optional<std::filesystem::path> findTariffFile(const std::filesystem::path& folder,
                                                    std::string_view name);

// The user's message for a tariff file that is not there.
std::string missingTariffText(const std::filesystem::path& installDir, std::string_view name);

struct TariffLoadResult {
    bool loaded = false;
    std::string fileName;  // the name used (the default when none was given)
    std::string error;     // the message for the user when not loaded
};

// load_tariff: loads the named file from the Tarife folder into the table.
// An empty name means the default tariff. A missing file leaves every slot
// zero and the currency flag as it was; the caller shows `error`. After a
// load whose file prices in lei, a display in euro must switch to lei.
TariffLoadResult load_tariff(TariffTable& table, const std::filesystem::path& installDir,
                             std::string_view name, const LocalDateTime& today);

}  // namespace zelvori
