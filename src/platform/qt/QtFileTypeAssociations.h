#pragma once

#include "platform/FileTypeAssociations.h"

namespace zelvori {

// The type of an extension from the shared MIME database (by name only: the
// content of a file is never looked at), the default application from
// `xdg-mime query default`, run without a shell.
class QtFileTypeAssociations final : public FileTypeAssociations {
public:
    static constexpr int kQueryTimeoutMs = 5000;

    std::string mimeTypeForExtension(std::string_view extension) override;
    std::string defaultApplication(std::string_view mimeType) override;
    std::vector<std::filesystem::path> applicationDirs() override;
};

}  // namespace zelvori
