#pragma once

#include <filesystem>

namespace zelvori {

// The installation folder: the folder that holds the running program file.
std::filesystem::path installDir();

}  // namespace zelvori
