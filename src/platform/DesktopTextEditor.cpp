#include "platform/DesktopTextEditor.h"

#include "extras/DesktopEntry.h"

namespace zelvori {

std::vector<std::string> DesktopTextEditor::editorArguments(const std::string* file) const {
    const std::string id = assoc_.defaultApplication("text/plain");
    if (id.empty()) return {};
    const auto path = DesktopEntry::find(id, assoc_.applicationDirs());
    if (!path) return {};
    const auto entry = DesktopEntry::load(*path);
    if (!entry || entry->terminal()) return {};
    const auto args = file ? entry->commandFor(*file) : entry->command();
    return args.value_or(std::vector<std::string>{});
}

bool DesktopTextEditor::startEditor(const std::vector<std::string>& args, std::string& error) {
    const ProcessLauncher::Result r = launcher_.start(args);
    if (!r.started) {
        error = "Nu se poate porni editorul de text (" + args[0] + ")";
        return false;
    }
    return true;
}

bool DesktopTextEditor::open(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::vector<std::string> args = editorArguments(&name);
    if (args.empty()) args = {"xdg-open", name};
    return startEditor(args, error);
}

bool DesktopTextEditor::openEmpty(std::string& error) {
    // xdg-open needs something to open, so without a default editor there is
    // nothing to start.
    const std::vector<std::string> args = editorArguments(nullptr);
    if (args.empty()) {
        error = "Nu este ales un editor de text implicit (xdg-mime, text/plain)";
        return false;
    }
    return startEditor(args, error);
}

}  // namespace zelvori
