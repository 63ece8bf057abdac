#pragma once

#include <filesystem>
#include <string>

namespace zelvori {

// Opens a file in the user's text editor, the way the invoice window's
// "edit the invoice file" button and the tariff chooser ask for it.
class TextEditor {
public:
    virtual ~TextEditor() = default;
    // Starts the editor on the file and returns without waiting for it. False
    // (with a reason in `error`) when no editor could be started.
    virtual bool open(const std::filesystem::path& file, std::string& error) = 0;
    // Starts the editor with no file, for a new one; false as above.
    virtual bool openEmpty(std::string& error) = 0;
};

}  // namespace zelvori
