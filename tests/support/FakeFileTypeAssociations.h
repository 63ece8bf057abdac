#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/FileTypeAssociations.h"

namespace zelvori::test {

// Fixed tables in place of the desktop's; records each question.
class FakeFileTypeAssociations final : public FileTypeAssociations {
public:
    std::string mimeTypeForExtension(std::string_view ext) override {
        askedExtensions.emplace_back(ext);
        auto it = types.find(std::string(ext));
        return it == types.end() ? std::string() : it->second;
    }
    std::string defaultApplication(std::string_view mime) override {
        askedTypes.emplace_back(mime);
        auto it = defaults.find(std::string(mime));
        return it == defaults.end() ? std::string() : it->second;
    }
    std::vector<std::filesystem::path> applicationDirs() override { return dirs; }

    // The whole chain for one extension in a step: a type of its own and a
    // desktop file with this Exec line, in a folder the fake owns.
    void setProgram(const std::string& extension, const std::string& exec) {
        if (!own_) {
            own_ = std::make_unique<TempDir>();
            dirs.push_back(own_->path());
        }
        const std::string type = "x-test/" + extension;
        const std::string id = extension + "-program.desktop";
        types[extension] = type;
        defaults[type] = id;
        std::ofstream(own_->path() / id)
            << "[Desktop Entry]\nName=" << extension << " program\nExec=" << exec << "\n";
    }

    std::map<std::string, std::string> types;     // extension -> MIME type
    std::map<std::string, std::string> defaults;  // MIME type -> desktop file id
    std::vector<std::filesystem::path> dirs;
    std::vector<std::string> askedExtensions;
    std::vector<std::string> askedTypes;

private:
    std::unique_ptr<TempDir> own_;
};

}  // namespace zelvori::test
