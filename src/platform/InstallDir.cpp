/*
 * Finds the program's folder through Linux's /proc/self/exe link, or uses the current directory
 * when the link cannot be read.
 */
#include "platform/InstallDir.h"

#include <system_error>

namespace zelvori {

std::filesystem::path installDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

}  // namespace zelvori
