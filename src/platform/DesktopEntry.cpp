/*
 * Turns a desktop entry file into an argument vector. A desktop id is resolved to a path by
 * find(), load() reads that file into memory, and parse() keeps the few keys needed from the main
 * group. The Exec value stays one unsplit string until command() or commandFor() is called; both
 * go through expand(), which splits it into words and then replaces the field codes word by word.
 * Failures come back as an empty optional, not as exceptions thrown by this code.
 */
#include "platform/DesktopEntry.h"

#include <fstream>
#include <system_error>

#include "common/CommandLine.h"
#include "common/Text.h"

namespace zelvori {
namespace fs = std::filesystem;

namespace {

// The general escapes of desktop entry values: \s \n \t \r \\.
std::string unescapeValue(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (v[i] != '\\' || i + 1 >= v.size()) {
            out.push_back(v[i]);
            continue;
        }
        switch (v[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                // An unknown escape keeps its backslash, so "\d" stays two characters and nothing
                // of the Exec line is lost here.
                out.push_back('\\');
                out.push_back(v[i]);
        }
    }
    return out;
}

std::optional<fs::path> findIn(const fs::path& dir, std::string_view id) {
    std::error_code ec;
    // The whole id as a plain file name wins over any reading of its dashes as folders.
    const fs::path direct = dir / std::string(id);
    if (fs::is_regular_file(direct, ec)) return direct;
    // Each dash in turn is tried as a folder boundary, and the rest of the id is searched the same
    // way inside. With matching folders, "a-b-c.desktop" is tried as a/b-c.desktop, a/b/c.desktop
    // and then a-b/c.desktop. The recursion ends because the id gets shorter at each level.
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos;
         dash = id.find('-', dash + 1)) {
        const fs::path sub = dir / std::string(id.substr(0, dash));
        // The error_code overload makes a missing or unreadable folder count as no match instead
        // of throwing.
        if (fs::is_directory(sub, ec)) {
            if (auto found = findIn(sub, id.substr(dash + 1))) return found;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, const fs::path& file) {
    DesktopEntry e;
    e.file_ = file;
    bool inMainGroup = false;
    bool haveExec = false;
    for (const std::string& raw : split(text, '\n')) {
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other header switches reading off, so the Exec of a group such as "[Desktop
            // Action new-window]" cannot replace the main one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        // The first of a repeated key counts; localised keys (Name[ro]) are other keys.
        if (key == "Exec" && !haveExec) {
            // Only the value escapes are undone here; splitting into words waits for expand().
            e.exec_ = unescapeValue(value);
            // A flag rather than a test for empty text, so an empty first Exec still counts as the
            // one given.
            haveExec = true;
        } else if (key == "Name" && e.name_.empty()) {
            e.name_ = unescapeValue(value);
        } else if (key == "Terminal") {
            e.terminal_ = value == "true";
        }
    }
    if (!haveExec) return std::nullopt;
    return e;
}

std::optional<DesktopEntry> DesktopEntry::load(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // The error is tested along with the size because file_size() returns no usable size when it
    // fails.
    if (ec || size > (1u << 20)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken; cutting to the bytes really read keeps
    // padding zeros out of the parser.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse(text, file);
}

std::optional<fs::path> DesktopEntry::find(std::string_view desktopId,
                                           const std::vector<fs::path>& applicationDirs) {
    // The id is joined to folder names below, so a slash or ".." is refused to keep the search
    // under the given folders.
    if (desktopId.empty() || desktopId.find('/') != std::string_view::npos ||
        desktopId.find("..") != std::string_view::npos) {
        return std::nullopt;
    }
    for (const fs::path& dir : applicationDirs) {
        // The order of the folders is their priority: the first match ends the search.
        if (auto found = findIn(dir, desktopId)) return found;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> DesktopEntry::command() const {
    return expand(nullptr);
}

std::optional<std::vector<std::string>> DesktopEntry::commandFor(const std::string& file) const {
    return expand(&file);
}

std::optional<std::vector<std::string>> DesktopEntry::expand(const std::string* file) const {
    const auto words = commandline::split(exec_);
    if (!words) return std::nullopt;
    std::vector<std::string> out;
    // Shared by all words, so the file goes in at most once even when the line holds several file
    // codes.
    bool filePlaced = false;
    for (const std::string& w : *words) {
        // The file takes the place of the first file or URL code, always as one
        // argument, whatever characters it holds.
        if (file != nullptr && !filePlaced && (w == "%f" || w == "%F" || w == "%u" || w == "%U")) {
            out.push_back(*file);
            filePlaced = true;
            continue;
        }
        std::string arg;
        // Tells a word that held nothing but dropped codes from one with real content. It starts
        // false for an empty word, so an argument that was empty from the start is passed on.
        bool onlyCodes = !w.empty();
        for (std::size_t i = 0; i < w.size(); ++i) {
            // A percent sign at the very end of a word is ordinary text.
            if (w[i] != '%' || i + 1 >= w.size()) {
                arg.push_back(w[i]);
                onlyCodes = false;
                continue;
            }
            switch (w[++i]) {
                case '%':
                    arg.push_back('%');
                    onlyCodes = false;
                    break;
                case 'c':
                    arg += name_;
                    // An empty name adds nothing, so a word of just %c then vanishes instead of
                    // becoming an empty argument.
                    onlyCodes = onlyCodes && name_.empty();
                    break;
                case 'k':
                    arg += file_.string();
                    onlyCodes = onlyCodes && file_.empty();
                    break;
                case 'f':
                case 'u':
                    // Inside a word ("--open=%f") the file still goes in once.
                    if (file != nullptr && !filePlaced) {
                        arg += *file;
                        filePlaced = true;
                        onlyCodes = false;
                    }
                    break;
                default:
                    break;  // %F %U inside a word, %i and the obsolete codes
            }
        }
        // With no file to open, "prog %u" gives just {"prog"}, while "--open=%f" still leaves
        // "--open=".
        if (!onlyCodes) out.push_back(std::move(arg));
    }
    // The first argument must name a program. When the file went into the only argument, as with
    // the line "%f", there is no separate program to run.
    if (out.empty() || out.front().empty() || (filePlaced && out.size() == 1)) {
        return std::nullopt;
    }
    if (file != nullptr && !filePlaced) out.push_back(*file);
    return out;
}

}  // namespace zelvori
