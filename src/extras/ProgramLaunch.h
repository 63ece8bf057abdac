#pragma once

#include <span>

#include "extras/ProgramEntry.h"
#include "platform/ProcessLauncher.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What starts when the Internet is first reached: the browser ("explorerpath")
// when "startexplorer" is exactly "true", then every enabled entry with a path,
// in list order. A program that cannot start is skipped. Returns how many started.
int launchOnConnect(const SettingsStore& settings, std::span<const ProgramEntry> programs,
                    ProcessLauncher& launcher);

}  // namespace zelvori
