#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileTypeLookup.h"

namespace zelvori {

// The freedesktop way: the extension's MIME type from the shared MIME globs,
// the default application of that type from the mimeapps.list files (then the
// desktop files' cache), and the Exec line of its desktop file. Reads files
// only; nothing is started and no content is sniffed.
class XdgFileTypeLookup final : public FileTypeLookup {
public:
    // Folders from the XDG environment variables with their usual defaults.
    XdgFileTypeLookup();
    XdgFileTypeLookup(std::vector<std::filesystem::path> configDirs,
                      std::vector<std::filesystem::path> dataDirs)
        : configDirs_(std::move(configDirs)), dataDirs_(std::move(dataDirs)) {}

    std::string commandFor(std::string_view extension) const override;

    std::string mimeTypeFor(std::string_view extension) const;
    std::string defaultDesktopFile(const std::string& mimeType) const;
    std::string execOf(const std::string& desktopId) const;

private:
    std::vector<std::filesystem::path> configDirs_;  // user's first
    std::vector<std::filesystem::path> dataDirs_;    // user's first
};

}  // namespace zelvori
