#include "platform/XdgDirs.h"

#include <cstdlib>
#include <string>

#include "common/Text.h"

namespace zelvori {
namespace fs = std::filesystem;

std::vector<fs::path> xdgApplicationDirs() {
    std::vector<fs::path> dirs;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home == '/') {
        dirs.emplace_back(fs::path(home) / "applications");
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h == '/') {
        dirs.emplace_back(fs::path(h) / ".local/share/applications");
    }
    const char* data = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        data != nullptr && *data != '\0' ? data : "/usr/local/share:/usr/share";
    for (const std::string& d : split(list, ':')) {
        // Relative entries are not allowed by the rules and would depend on the current folder.
        if (!d.empty() && d.front() == '/') dirs.emplace_back(fs::path(d) / "applications");
    }
    return dirs;
}

}  // namespace zelvori
