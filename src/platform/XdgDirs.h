#pragma once

#include <filesystem>
#include <vector>

namespace zelvori {

// $XDG_DATA_HOME then $XDG_DATA_DIRS, in the order the base directory rules
// give them (their defaults when unset); relative entries are left out.
std::vector<std::filesystem::path> xdgDataDirs();

// $XDG_CONFIG_HOME then $XDG_CONFIG_DIRS, likewise.
std::vector<std::filesystem::path> xdgConfigDirs();

// The "applications" folders of xdgDataDirs().
std::vector<std::filesystem::path> xdgApplicationDirs();

}  // namespace zelvori
