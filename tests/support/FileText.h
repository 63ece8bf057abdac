#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zelvori::test {

// The whole of a file, byte for byte; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

}  // namespace zelvori::test
