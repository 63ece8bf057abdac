#include "platform/DesktopTextEditor.h"

#include "extras/DesktopEntry.h"

namespace zelvori {
namespace {

constexpr const char* kNoEditorText =
    "Nu este ales un editor de text implicit (xdg-mime, text/plain)";

}  // namespace

std::optional<std::vector<std::string>> DesktopTextEditor::editorArguments(
    const std::string* file) const {
    const std::string id = assoc_.defaultApplication("text/plain");
    if (id.empty()) return std::nullopt;
    const auto path = DesktopEntry::find(id, assoc_.applicationDirs());
    if (!path) return std::nullopt;
    const auto entry = DesktopEntry::load(*path);
    if (!entry || entry->terminal()) return std::vector<std::string>{};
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
    const auto args = editorArguments(&name);
    // xdg-open reads the same records: with no editor in them it would only
    // complain on its standard error, which the user never sees.
    if (!args) {
        error = kNoEditorText;
        return false;
    }
    // An editor that runs in a terminal is xdg-open's to start in one.
    return startEditor(args->empty() ? std::vector<std::string>{"xdg-open", name} : *args, error);
}

bool DesktopTextEditor::openEmpty(std::string& error) {
    // xdg-open needs something to open, so without a default editor there is
    // nothing to start.
    const auto args = editorArguments(nullptr);
    if (!args || args->empty()) {
        error = kNoEditorText;
        return false;
    }
    return startEditor(*args, error);
}

}  // namespace zelvori
