#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextEditor.h"

namespace zelvori::test {

// Records every file it is asked to open (an empty path: no file); `fail`
// makes it refuse.
class FakeTextEditor : public TextEditor {
public:
    bool open(const std::filesystem::path& file, std::string& error) override {
        opened.push_back(file);
        if (fail) error = "no editor";
        return !fail;
    }

    bool openEmpty(std::string& error) override {
        opened.emplace_back();
        if (fail) error = "no editor";
        return !fail;
    }

    // In order; an empty path stands for an editor started with no file.
    std::vector<std::filesystem::path> opened;
    bool fail = false;
};

}  // namespace zelvori::test
