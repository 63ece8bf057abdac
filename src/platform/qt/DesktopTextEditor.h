#pragma once

#include "platform/TextEditor.h"

namespace zelvori {

// The desktop's default application for plain text (xdg-mime), started with
// an argument vector built from its desktop file, never through a shell. When
// there is none, or it wants a terminal, xdg-open is asked instead.
class DesktopTextEditor : public TextEditor {
public:
    bool open(const std::filesystem::path& file, std::string& error) override;
    bool openEmpty(std::string& error) override;
};

}  // namespace zelvori
