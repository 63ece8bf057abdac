#pragma once

#include <filesystem>
#include <functional>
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

    // A start can succeed and the program still fail a moment later: xdg-open,
    // asked to find an editor that wants a terminal where there is none, says
    // so only on its stderr. After open or openEmpty returned true,
    // `onFailure` hears, at most once, why the program just started ended in
    // failure while it is watched; never after this editor is gone. Editors
    // that cannot tell never call it.
    using LateFailure = std::function<void(const std::string& error)>;
    virtual void watchLastStart(LateFailure onFailure) { (void)onFailure; }
};

}  // namespace zelvori
