#pragma once

#include <filesystem>
#include <vector>

namespace zelvori {

// The "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, in the
// order the base directory rules give them (defaults when unset).
std::vector<std::filesystem::path> xdgApplicationDirs();

}  // namespace zelvori
