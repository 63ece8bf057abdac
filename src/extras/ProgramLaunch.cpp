#include "extras/ProgramLaunch.h"

#include "common/CommandLine.h"

namespace zelvori {

int launchOnConnect(const SettingsStore& settings, std::span<const ProgramEntry> programs,
                    ProcessLauncher& launcher) {
    int started = 0;
    if (settings.flag(SettingsStore::kStartup, "startexplorer")) {
        const auto words = commandline::split(settings.startup("explorerpath"));
        if (words && !words->empty() && launcher.start(*words).started) ++started;
    }
    for (const ProgramEntry& p : programs) {
        if (p.path.empty() || !p.enabled) continue;
        // The path is the program itself, blanks and all; it is never split.
        if (launcher.start({p.path}).started) ++started;
    }
    return started;
}

}  // namespace zelvori
