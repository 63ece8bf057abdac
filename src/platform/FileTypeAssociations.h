#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// The desktop's record of which application opens which kind of file.
class FileTypeAssociations {
public:
    virtual ~FileTypeAssociations() = default;
    // "html" -> "text/html"; empty when the extension is unknown.
    virtual std::string mimeTypeForExtension(std::string_view extension) = 0;
    // The desktop file id of the default application ("firefox-esr.desktop"); empty when none.
    virtual std::string defaultApplication(std::string_view mimeType) = 0;
    // Where desktop files are looked for, most important first.
    virtual std::vector<std::filesystem::path> applicationDirs() = 0;
};

}  // namespace zelvori
