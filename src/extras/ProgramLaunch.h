#pragma once

#include <span>
#include <string>
#include <vector>

#include "extras/ProgramEntry.h"
#include "platform/ProcessLauncher.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The argument vector that starts an entry of the list: the program itself,
// or, for a desktop entry (a ".desktop" file), its Exec line. Empty when a
// desktop entry cannot be read or names no program.
std::vector<std::string> programCommand(const std::string& path);

// The browser ("explorerpath"; the desktop's opener when empty) given
// `address` as one argument of its own.
std::vector<std::string> browserCommand(const SettingsStore& settings, const std::string& address);

// What starts when the Internet is first reached: the browser ("explorerpath")
// when "startexplorer" is exactly "true", then every enabled entry with a path,
// in list order. A program that cannot start is skipped. Returns how many started.
int launchOnConnect(const SettingsStore& settings, std::span<const ProgramEntry> programs,
                    ProcessLauncher& launcher);

}  // namespace zelvori
