/*
 * Accepts a folder by searching its path for a fixed piece of text, without regard to letter case.
 */
#include "monitor/InstallFolder.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zelvori {

bool isInstallationFolder(const std::filesystem::path& folder) {
    std::string text = folder.string();
    // toupper needs a value in the range of unsigned char; a negative char from an accented path
    // would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The whole path is searched, so a match in a parent folder's name is enough.
    return text.find("ZELVO") != std::string::npos;
}

}  // namespace zelvori
