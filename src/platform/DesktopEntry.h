#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// What a launcher needs of a .desktop file's [Desktop Entry] group.
struct DesktopEntry {
    std::string exec;       // the Exec key, unquoted at this stage
    bool terminal = false;  // Terminal=true: the program needs a terminal
};

// Reads the [Desktop Entry] group of a desktop file's text; nullopt when it has
// no Exec key there.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// The argument vector of an Exec line for one file: the line is split by the
// desktop entry quoting rules, %f %F %u %U become the file (as one argument,
// whatever it holds), %% a "%", and the other field codes are dropped. The
// file is never seen by a shell. Empty when the line is malformed (an open
// quote) or names no program.
std::vector<std::string> desktopExecArguments(std::string_view exec, const std::string& file);

}  // namespace zelvori
