#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalDateTime.h"
#include "platform/ProgramFolders.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// The instructions for writing a tariff file, in the installation folder.
constexpr std::string_view kTariffHowToFile = "Cum sa creati  un fisier tarif.txt";

// The folder of the tariff files below the installation folder.
std::filesystem::path tariffFolder(const std::filesystem::path& installDir);

// The tariff folders to look in, the user's first: a file the user added
// or downloaded wins over a delivered one of the same name. One folder when
// the program runs where it was built.
std::vector<std::filesystem::path> tariffFolders(const ProgramFolders& folders);

// The file in `folder` whose name equals `name` without regard to case, as the
// folder lists it. Only plain names can match: a name with a folder part,
// "." or ".." never does, so a binding cannot point outside the folder.
std::optional<std::filesystem::path> findTariffFile(const std::filesystem::path& folder,
                                                    std::string_view name);

// The first of `folders` that holds such a file.
std::optional<std::filesystem::path> findTariffFile(
    const std::vector<std::filesystem::path>& folders, std::string_view name);

// The names of the tariff files of every folder, sorted, each once: a name
// found in an earlier folder hides the same name (without regard to case)
// in a later one.
std::vector<std::string> tariffFileNames(const std::vector<std::filesystem::path>& folders);

// A file the user can change: the user's own when there is one; otherwise a
// delivered file is first copied to the user's tariff folder, so that the
// copy, which then wins, is the one changed. Empty, with the reason in
// `error`, when there is no such file or the copy cannot be made.
std::optional<std::filesystem::path> editableTariffFile(const ProgramFolders& folders,
                                                        std::string_view name, std::string& error);

// The user's message for a tariff file that is not there; it names the
// user's tariff folder, where such a file is put.
std::string missingTariffText(const ProgramFolders& folders, std::string_view name);

struct TariffLoadResult {
    bool loaded = false;
    std::string fileName;  // the name used (the default when none was given)
    std::string error;     // the message for the user when not loaded
};

// load_tariff: loads the named file from the Tarife folders into the table.
// An empty name means the default tariff. A missing file leaves every slot
// zero and the currency flag as it was; the caller shows `error`. After a
// load whose file prices in lei, a display in euro must switch to lei.
TariffLoadResult load_tariff(TariffTable& table, const ProgramFolders& folders,
                             std::string_view name, const LocalDateTime& today);

}  // namespace zelvori
