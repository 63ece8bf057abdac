#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zelvori {

// Why a data file (a tariff, an invoice month, a log) is not read.
enum class FileRefusal {
    None,        // it can be read
    Missing,     // nothing of that name
    Folder,      // a folder of that name
    NotRegular,  // a device, a pipe (FIFO) or a socket
    TooLarge,    // larger than the kind of file can be
    Unreadable,  // there, but it cannot be opened (permissions)
};

// Only regular files of at most maxBytes are read. A device such as /dev/zero
// never ends and opening a FIFO waits for a writer that may never come: either
// would hold the program for good, so both are refused before any opening.
// Links are followed: what counts is the file they lead to.
FileRefusal checkDataFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The check, then the opening (binary). `in` is open only with None.
FileRefusal openDataFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                         std::ifstream& in);

// Up to maxBytes of a data file. A file that grows past the limit while it is
// read is refused as TooLarge, so a reader never runs without end.
FileRefusal readDataFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                         std::string& text);

// Why, in words for a terminal: "is a folder", "is larger than 64 KiB", ...
std::string refusalText(FileRefusal refusal, std::uintmax_t maxBytes);

// Writes `text` to `beside` (a file in the same folder) and renames it over
// `file`, making the folder first when it is missing: a reader, or a crash at
// any instant, meets the old file or the new one whole, never a torn one.
// On failure `file` is as it was, `beside` is gone and `error` says why.
bool replaceFileWhole(const std::filesystem::path& file, std::string_view text,
                      const std::filesystem::path& beside, std::string* error = nullptr);
// The same, beside `file` + ".tmp".
bool replaceFileWhole(const std::filesystem::path& file, std::string_view text);

// "64 KiB", "64 MiB", "100 bytes".
std::string byteSizeText(std::uintmax_t bytes);

}  // namespace zelvori
