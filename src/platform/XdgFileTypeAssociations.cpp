/*
 * Answers file type questions by reading MIME and desktop files under the folders kept in
 * configDirs_ and dataDirs_. An extension is turned into a MIME type through the globs2 files; a
 * MIME type is turned into a desktop id through the mimeapps.list files and then mimeinfo.cache.
 * Both searches follow the folder order and stop at the first usable answer, so the order given to
 * the constructor sets the priority.
 */
#include "platform/XdgFileTypeAssociations.h"

#include <fstream>

#include "common/Text.h"
#include "platform/DesktopEntry.h"
#include "platform/XdgDirs.h"

namespace zelvori {

namespace fs = std::filesystem;

namespace {

// The values of `key` in section `section` of a desktop-style file, split at ';'.
std::vector<std::string> iniList(const fs::path& file, std::string_view section,
                                 std::string_view key) {
    // A file that can't be opened makes the first getline fail, so it gives an empty list like a
    // missing key does.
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
        std::vector<std::string> out;
        // The first matching key ends the search. A value such as "a.desktop;b.desktop;" gives two
        // ids, because the empty piece after the last ';' is dropped.
        for (const std::string& v : split(trim(t.substr(eq + 1)), ';')) {
            if (!v.empty()) out.push_back(v);
        }
        return out;
    }
    return {};
}

}  // namespace

XdgFileTypeAssociations::XdgFileTypeAssociations()
    : configDirs_(xdgConfigDirs()), dataDirs_(xdgDataDirs()) {}

std::string XdgFileTypeAssociations::mimeTypeForExtension(std::string_view extension) {
    if (extension.empty()) return {};
    const std::string pattern = "*." + toLowerAscii(extension);
    std::string best;
    int bestWeight = -1;
    for (const fs::path& dir : dataDirs_) {
        std::ifstream in(dir / "mime" / "globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // A line reads weight:type:pattern. For extension "TXT" the pattern is "*.txt", and
            // "50:text/plain:*.txt" yields text/plain with weight 50.
            const auto parts = split(line, ':');
            if (parts.size() < 3 || toLowerAscii(parts[2]) != pattern) continue;
            const int weight = static_cast<int>(Val(parts[0]));
            // The strict comparison keeps the earlier line when weights are equal.
            if (weight > bestWeight) {
                bestWeight = weight;
                best = parts[1];
            }
        }
        // Weights compete within one folder only: a match in an earlier folder wins over a heavier
        // one in a later folder.
        if (!best.empty()) return best;
    }
    return best;
}

bool XdgFileTypeAssociations::installed(const std::string& desktopId) {
    // An id counts as installed when a file is found for it and that file also loads.
    const auto file = DesktopEntry::find(desktopId, applicationDirs());
    return file && DesktopEntry::load(*file);
}

std::string XdgFileTypeAssociations::defaultApplication(std::string_view mimeType) {
    if (mimeType.empty()) return {};
    std::vector<fs::path> lists;
    for (const fs::path& d : configDirs_) lists.push_back(d / "mimeapps.list");
    for (const fs::path& d : dataDirs_) lists.push_back(d / "applications" / "mimeapps.list");
    for (const fs::path& file : lists) {
        for (const std::string& id : iniList(file, "Default Applications", mimeType)) {
            if (installed(id)) return id;
        }
    }
    for (const fs::path& d : dataDirs_) {
        for (const std::string& id :
             iniList(d / "applications" / "mimeinfo.cache", "MIME Cache", mimeType)) {
            if (installed(id)) return id;
        }
    }
    return {};
}

std::vector<fs::path> XdgFileTypeAssociations::applicationDirs() {
    std::vector<fs::path> out;
    for (const fs::path& d : dataDirs_) out.push_back(d / "applications");
    return out;
}

}  // namespace zelvori
