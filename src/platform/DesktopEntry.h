#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// What the program lookup needs of a desktop entry file: its name and the
// command of its Exec line.
class DesktopEntry {
public:
    // Parses the group [Desktop Entry]; empty when the text has no Exec key there.
    static std::optional<DesktopEntry> parse(std::string_view text,
                                             const std::filesystem::path& file = {});
    // Reads and parses a file of at most 1 MiB.
    static std::optional<DesktopEntry> load(const std::filesystem::path& file);

    // The file of a desktop file id ("firefox-esr.desktop") below the first of
    // the folders that holds it; a "-" in the id may stand for a subfolder
    // ("kde4-konqueror.desktop" is kde4/konqueror.desktop).
    static std::optional<std::filesystem::path> find(
        std::string_view desktopId, const std::vector<std::filesystem::path>& applicationDirs);

    const std::string& name() const { return name_; }
    const std::string& exec() const { return exec_; }

    // The Exec line as an argument vector with no file or URL in it: the field
    // codes for files and URLs (%f %F %u %U) and the obsolete ones are dropped,
    // %i is dropped, %c becomes the name, %k the file, %% a single %.
    // Empty when the Exec line cannot be split or names no program.
    std::optional<std::vector<std::string>> command() const;
    // The Exec line to open one file: the file takes the place of the first
    // %f %F %u %U (a %f or %u may sit inside a word), or goes last when there
    // is none; it is never split, whatever characters it holds.
    std::optional<std::vector<std::string>> commandFor(const std::string& file) const;
    // Terminal=true: the program needs a terminal to show anything.
    bool terminal() const { return terminal_; }

private:
    std::optional<std::vector<std::string>> expand(const std::string* file) const;

    std::string name_;
    std::string exec_;
    std::filesystem::path file_;
    bool terminal_ = false;
};

}  // namespace zelvori
