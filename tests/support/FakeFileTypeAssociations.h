#pragma once

#include <map>
#include <string>
#include <vector>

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

    std::map<std::string, std::string> types;     // extension -> MIME type
    std::map<std::string, std::string> defaults;  // MIME type -> desktop file id
    std::vector<std::filesystem::path> dirs;
    std::vector<std::string> askedExtensions;
    std::vector<std::string> askedTypes;
};

}  // namespace zelvori::test
