#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// The desktop session's list of programs to start at login: one desktop
// entry per program in $XDG_CONFIG_HOME/autostart/ (~/.config/autostart/ when
// unset). This is where the program's "start with the desktop" option lives.
class XdgAutostart {
public:
    // `entryName` without ".desktop", e.g. "zelvori".
    explicit XdgAutostart(std::string entryName);

    // $XDG_CONFIG_HOME/autostart/<name>.desktop; empty when no folder is known.
    std::filesystem::path entryFile() const;

    // Writes the entry that starts `program` with `args` at login; its icon
    // is the installed icon named like the entry, and a `program` that is no
    // longer there is not started. False when the folder or the file cannot
    // be written.
    bool enable(const std::filesystem::path& program, const std::vector<std::string>& args,
                std::string_view displayName) const;
    // Removes the entry; true when none is left.
    bool disable() const;
    bool enabled() const;

private:
    std::string name_;
};

// One argument of an Exec line, quoted as the desktop entry rules require
// (reserved characters in double quotes, with ", `, $ and \ escaped), then
// escaped as a desktop entry string value (\ doubled, % doubled).
std::string desktopExecArgument(std::string_view arg);

}  // namespace zelvori
