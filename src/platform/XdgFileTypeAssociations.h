#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileTypeAssociations.h"

namespace zelvori {

// The freedesktop way, from the files alone: the extension's MIME type from
// the shared MIME globs, the default application of that type from the
// mimeapps.list files (then the desktop files' cache), skipping applications
// that are no longer installed. Nothing is started and no content is sniffed,
// so an answer never waits on another program.
class XdgFileTypeAssociations final : public FileTypeAssociations {
public:
    // Folders from the XDG environment variables with their usual defaults.
    XdgFileTypeAssociations();
    XdgFileTypeAssociations(std::vector<std::filesystem::path> configDirs,
                            std::vector<std::filesystem::path> dataDirs)
        : configDirs_(std::move(configDirs)), dataDirs_(std::move(dataDirs)) {}

    std::string mimeTypeForExtension(std::string_view extension) override;
    std::string defaultApplication(std::string_view mimeType) override;
    std::vector<std::filesystem::path> applicationDirs() override;

private:
    bool installed(const std::string& desktopId);

    std::vector<std::filesystem::path> configDirs_;  // user's first
    std::vector<std::filesystem::path> dataDirs_;    // user's first
};

}  // namespace zelvori
