#include "platform/DesktopTextEditor.h"

#include "platform/DesktopEntry.h"

namespace zelvori {

std::vector<std::string> DesktopTextEditor::editorArguments(const std::string& id,
                                                            const std::string* file) const {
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
    // With no application at all for plain text, xdg-open would find none
    // either: it would start, fail on its own stderr, and the user would see
    // nothing happen. An editor that wants a terminal is left to xdg-open,
    // which knows the desktop's terminal.
    const std::string id = assoc_.defaultApplication("text/plain");
    if (id.empty()) {
        error = std::string(kNoEditorMessage);
        return false;
    }
    const std::string name = file.string();
    std::vector<std::string> args = editorArguments(id, &name);
    if (args.empty()) args = {"xdg-open", name};
    return startEditor(args, error);
}

bool DesktopTextEditor::openEmpty(std::string& error) {
    // xdg-open needs something to open, so without a default editor there is
    // nothing to start.
    const std::vector<std::string> args =
        editorArguments(assoc_.defaultApplication("text/plain"), nullptr);
    if (args.empty()) {
        error = std::string(kNoEditorMessage);
        return false;
    }
    return startEditor(args, error);
}

}  // namespace zelvori
