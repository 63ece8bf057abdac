/*
 * Turns stored settings and list entries into argument vectors and starts them through a
 * ProcessLauncher. An empty vector from programCommand means there is nothing to start;
 * launchOnConnect passes over it and goes on, so one bad entry does not hold back those after it.
 */
#include "extras/ProgramLaunch.h"

#include "common/CommandLine.h"
#include "extras/ProgramList.h"
#include "platform/DesktopEntry.h"

namespace zelvori {

std::vector<std::string> programCommand(const std::string& path) {
    if (!isDesktopEntryFile(path)) return {path};
    const auto entry = DesktopEntry::load(path);
    if (!entry) return {};
    auto words = entry->command();
    return words ? *words : std::vector<std::string>{};
}

std::vector<std::string> browserCommand(const SettingsStore& settings, const std::string& address) {
    auto words = commandline::split(settings.startup("explorerpath"));
    // A setting that cannot be split into words is treated like an empty one.
    if (!words || words->empty()) words = std::vector<std::string>{"xdg-open"};
    words->push_back(address);
    return *words;
}

int launchOnConnect(const SettingsStore& settings, std::span<const ProgramEntry> programs,
                    ProcessLauncher& launcher) {
    int started = 0;
    if (settings.flag(SettingsStore::kStartup, "startexplorer")) {
        // Unlike browserCommand, there is no fallback here: an empty or unsplittable
        // "explorerpath" starts no browser and adds nothing to the count.
        const auto words = commandline::split(settings.startup("explorerpath"));
        if (words && !words->empty() && launcher.start(*words).started) ++started;
    }
    for (const ProgramEntry& p : programs) {
        if (p.path.empty() || !p.enabled) continue;
        // The path is the program itself, blanks and all; it is never split.
        const auto words = programCommand(p.path);
        if (!words.empty() && launcher.start(words).started) ++started;
    }
    return started;
}

}  // namespace zelvori
