/*
 * Finds the command line for a file extension by chaining three lookups over the XDG folders:
 * extension to MIME type, MIME type to desktop id, desktop id to its Exec line. Each step yields
 * an empty string when it finds nothing, and commandFor() passes that on. The folder lists are
 * filled once by the constructor, and their order decides which answer wins.
 */
#include "platform/XdgFileTypeLookup.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "common/Text.h"

namespace zelvori {

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset and takes the fallback. Empty pieces are
// dropped, so "/a::/b" gives /a and /b.
std::vector<fs::path> envList(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    std::vector<fs::path> out;
    for (const std::string& part : split(v && *v ? v : fallback, ':')) {
        if (!part.empty()) out.emplace_back(part);
    }
    return out;
}

// A non-empty variable is taken as it stands; otherwise the folder is placed under HOME. With HOME
// unset too, ".config" becomes "/.config".
fs::path envHome(const char* name, const char* underHome) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / underHome;
}

// The values of `key` in section `section` of a desktop-style file, split at ';'.
std::vector<std::string> iniList(const fs::path& file, std::string_view section,
                                 std::string_view key) {
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string_view t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t.front() == '[') {
            inSection = t == "[" + std::string(section) + "]";
            continue;
        }
        if (!inSection) continue;
        const auto eq = t.find('=');
        if (eq == std::string_view::npos || trim(t.substr(0, eq)) != key) continue;
        // Returns at the first matching key; later lines with the same key are not read. The
        // trailing ';' usual in these lists would leave an empty id, which is dropped.
        std::vector<std::string> out;
        for (const std::string& v : split(trim(t.substr(eq + 1)), ';')) {
            if (!v.empty()) out.push_back(v);
        }
        return out;
    }
    return {};
}

}  // namespace

// The home folder is pushed before the system ones in both lists, since the lookups stop at the
// first folder that answers.
XdgFileTypeLookup::XdgFileTypeLookup() {
    configDirs_.push_back(envHome("XDG_CONFIG_HOME", ".config"));
    for (auto& d : envList("XDG_CONFIG_DIRS", "/etc/xdg")) configDirs_.push_back(d);
    dataDirs_.push_back(envHome("XDG_DATA_HOME", ".local/share"));
    for (auto& d : envList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) dataDirs_.push_back(d);
}

std::string XdgFileTypeLookup::mimeTypeFor(std::string_view extension) const {
    const std::string pattern = "*." + toLowerAscii(extension);
    std::string best;
    int bestWeight = -1;
    for (const fs::path& dir : dataDirs_) {
        std::ifstream in(dir / "mime" / "globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const auto parts = split(line, ':');
            // For "50:image/png:*.png" the third part is compared without regard to ASCII case and
            // the second is the answer. Lines with fewer than three parts are skipped.
            if (parts.size() < 3 || toLowerAscii(parts[2]) != pattern) continue;
            const int weight = static_cast<int>(Val(parts[0]));
            if (weight > bestWeight) {
                bestWeight = weight;
                best = parts[1];
            }
        }
        // A folder with a match ends the search, whatever weights the later folders hold.
        if (!best.empty()) return best;
    }
    return best;
}

std::string XdgFileTypeLookup::defaultDesktopFile(const std::string& mimeType) const {
    std::vector<fs::path> lists;
    for (const fs::path& d : configDirs_) lists.push_back(d / "mimeapps.list");
    for (const fs::path& d : dataDirs_) lists.push_back(d / "applications" / "mimeapps.list");
    for (const fs::path& file : lists) {
        for (const std::string& id : iniList(file, "Default Applications", mimeType)) {
            // An id whose desktop file has no Exec line is passed over, so the next candidate in
            // the list gets its turn.
            if (!execOf(id).empty()) return id;
        }
    }
    for (const fs::path& d : dataDirs_) {
        for (const std::string& id :
             iniList(d / "applications" / "mimeinfo.cache", "MIME Cache", mimeType)) {
            if (!execOf(id).empty()) return id;
        }
    }
    return {};
}

std::string XdgFileTypeLookup::execOf(const std::string& desktopId) const {
    // The id is joined to a folder as a single file name, so one holding a slash is refused.
    if (desktopId.find('/') != std::string::npos) return {};
    std::error_code ec;
    for (const fs::path& d : dataDirs_) {
        const fs::path file = d / "applications" / desktopId;
        // The error_code form reports a missing or unreadable path as false instead of throwing.
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file);
        std::string line;
        bool inEntry = false;
        while (std::getline(in, line)) {
            const std::string_view t = trim(line);
            if (!t.empty() && t.front() == '[') {
                inEntry = t == "[Desktop Entry]";
                continue;
            }
            // Exec is taken from the [Desktop Entry] section alone, as action sections carry their
            // own. The value is returned as written, with field codes such as %f still in it.
            if (inEntry && t.substr(0, 5) == "Exec=") return std::string(trim(t.substr(5)));
        }
    }
    return {};
}

std::string XdgFileTypeLookup::commandFor(std::string_view extension) const {
    const std::string mime = mimeTypeFor(extension);
    if (mime.empty()) return {};
    const std::string id = defaultDesktopFile(mime);
    return id.empty() ? std::string() : execOf(id);
}

}  // namespace zelvori
