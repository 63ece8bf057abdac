#include "platform/DesktopTextEditor.h"

#include "extras/DesktopEntry.h"

namespace zelvori {

bool DesktopTextEditor::open(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::vector<std::string> args;
    if (const std::string id = assoc_.defaultApplication("text/plain"); !id.empty()) {
        if (const auto path = DesktopEntry::find(id, assoc_.applicationDirs())) {
            const auto entry = DesktopEntry::load(*path);
            if (entry && !entry->terminal()) args = entry->commandFor(name).value_or(args);
        }
    }
    if (args.empty()) args = {"xdg-open", name};
    const ProcessLauncher::Result r = launcher_.start(args);
    if (!r.started) {
        error = "Nu se poate porni editorul de text (" + args[0] + ")";
        return false;
    }
    return true;
}

}  // namespace zelvori
