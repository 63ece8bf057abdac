#pragma once

#include "platform/DurableFiles.h"

namespace zelvori {

// O_APPEND, one write(2) for the whole text, fsync(2) of the file and, for a
// new file, of its folder; on failure ftruncate(2) back to the old size.
class PosixDurableFiles final : public DurableFiles {
public:
    Result appendDurably(const std::filesystem::path& file, std::string_view prefixIfNew,
                         std::string_view bytes) override;
};

}  // namespace zelvori
