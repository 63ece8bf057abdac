#pragma once

#include <string_view>

#include "platform/FileTypeAssociations.h"
#include "platform/ProcessLauncher.h"
#include "platform/TextEditor.h"

namespace zelvori {

// The desktop's default application for plain text, started with an argument
// vector built from its desktop file, never through a shell. When there is
// none, or it wants a terminal, xdg-open is asked instead.
class DesktopTextEditor : public TextEditor {
public:
    static constexpr std::string_view kNoEditorMessage =
        "Nu este ales un editor de text implicit (xdg-mime, text/plain)";

    DesktopTextEditor(FileTypeAssociations& assoc, ProcessLauncher& launcher)
        : assoc_(assoc), launcher_(launcher) {}

    bool open(const std::filesystem::path& file, std::string& error) override;
    bool openEmpty(std::string& error) override;

private:
    // The command line of the editor `id` (a desktop file id), for one file or
    // (null) for none; empty when it is not a usable editor.
    std::vector<std::string> editorArguments(const std::string& id, const std::string* file) const;
    bool startEditor(const std::vector<std::string>& args, std::string& error);

    FileTypeAssociations& assoc_;
    ProcessLauncher& launcher_;
};

}  // namespace zelvori
