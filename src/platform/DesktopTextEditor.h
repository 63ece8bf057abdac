#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/TextEditor.h"

namespace zelvori {

// The desktop's default application for plain text, started with an argument
// vector built from its desktop file, never through a shell. One that wants a
// terminal is left to xdg-open; with none at all, opening fails and says so.
class DesktopTextEditor : public TextEditor {
public:
    DesktopTextEditor(FileTypeAssociations& assoc, ProcessLauncher& launcher)
        : assoc_(assoc), launcher_(launcher) {}

    bool open(const std::filesystem::path& file, std::string& error) override;
    bool openEmpty(std::string& error) override;

private:
    // The default editor's command line, for one file or (null) for none;
    // nullopt when there is no default editor, empty when it cannot be
    // started directly (it wants a terminal, or its command is unusable).
    std::optional<std::vector<std::string>> editorArguments(const std::string* file) const;
    bool startEditor(const std::vector<std::string>& args, std::string& error);

    FileTypeAssociations& assoc_;
    ProcessLauncher& launcher_;
};

}  // namespace zelvori
