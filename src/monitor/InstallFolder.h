#pragma once

#include <filesystem>
#include <string_view>

namespace zelvori {

constexpr std::string_view kInstallFolderMessage =
    "Programul Zelvori.exe trebuie plasat in directorul de instalare!";

// The program runs only from its installation folder: one whose path,
// upper-cased, contains "ZELVO".
bool isInstallationFolder(const std::filesystem::path& folder);

}  // namespace zelvori
