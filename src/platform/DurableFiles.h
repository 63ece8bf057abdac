#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvori {

// Appending to files that must survive a crash or a power cut: the invoice
// files are the only record of what the user was charged.
class DurableFiles {
public:
    struct Result {
        bool written = false;
        // Why it was not, in the system's words; empty when it was.
        std::string why;
        explicit operator bool() const { return written; }
    };

    virtual ~DurableFiles() = default;

    // Appends `bytes` in one write and flushes the file to disk before
    // reporting it written. A file that does not exist yet is created, and
    // `prefixIfNew` goes in front of the bytes in that same write. When an
    // existing file does not end with a line break (a line torn by an earlier
    // crash), a CR LF is written first so that the new text starts on a line
    // of its own. A write that fails leaves the file as it was (a file it
    // created is removed again), and only a regular file is written to.
    virtual Result appendDurably(const std::filesystem::path& file, std::string_view prefixIfNew,
                                 std::string_view bytes) = 0;
};

}  // namespace zelvori
