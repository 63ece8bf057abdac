/*
 * Builds folder lists from environment variables, the user's folder ahead of the system ones. Data
 * and config share one helper, and the application list extends the data list. The environment is
 * read anew at each call, and nothing is checked on disk.
 */
#include "platform/XdgDirs.h"

#include <cstdlib>
#include <string>

#include "common/Text.h"

namespace zelvori {
namespace fs = std::filesystem;

namespace {

// Relative entries are not allowed by the rules and would depend on the current folder.
bool absolute(const char* v) {
    return v != nullptr && *v == '/';
}

std::vector<fs::path> dirs(const char* homeVar, const char* underHome, const char* listVar,
                           const char* listDefault) {
    std::vector<fs::path> out;
    // A relative value counts as unset: with XDG_CONFIG_HOME=conf and HOME=/home/u the first entry
    // is /home/u/.config.
    if (const char* home = std::getenv(homeVar); absolute(home)) {
        out.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); absolute(h)) {
        out.emplace_back(fs::path(h) / underHome);
    }
    const char* list = std::getenv(listVar);
    // A non-empty list replaces the default whole, even if every entry in it is then dropped as
    // relative.
    for (const std::string& d : split(list != nullptr && *list != '\0' ? list : listDefault, ':')) {
        if (absolute(d.c_str())) out.emplace_back(d);
    }
    return out;
}

}  // namespace

std::vector<fs::path> xdgDataDirs() {
    return dirs("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::vector<fs::path> xdgConfigDirs() {
    return dirs("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<fs::path> xdgApplicationDirs() {
    std::vector<fs::path> out;
    for (const fs::path& d : xdgDataDirs()) out.push_back(d / "applications");
    return out;
}

}  // namespace zelvori
