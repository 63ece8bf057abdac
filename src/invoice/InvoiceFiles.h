#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zelvori {

// The folder of the monthly invoice files below the installation folder.
std::filesystem::path invoiceFolder(const std::filesystem::path& installDir);

// A name that stays inside its folder: not empty, no "/", no NUL, not "." or "..".
bool isPlainFileName(std::string_view name);

// True when the folder holds a file of exactly that name (case counts). A name
// that is not a plain file name is never found.
bool fexist(const std::filesystem::path& dir, std::string_view name);

// The largest invoice file read, and so the largest one written: a month's
// file takes no line that would carry it past this (invoiceHasRoomFor), so
// every month the program writes can be read back whole. A usual session line
// is some 100 bytes; this is some 670,000 of them, room for any real month
// and for the 100,000-line benchmark, while a runaway file is refused and the
// memory of a reading stays bounded.
constexpr std::uintmax_t kInvoiceFileMaxBytes = 64ull * 1024 * 1024;

// True when `bytes` appended to the invoice file (a missing one counts as
// empty) keep it within kInvoiceFileMaxBytes, the line break an append puts
// first after a torn last line included.
bool invoiceHasRoomFor(const std::filesystem::path& file, std::uintmax_t bytes);

// Why a line was refused when its month's file had no room for it.
std::string invoiceFullReason();

// Calls onLine for every line of the file, without its CR LF or LF. False when
// the file cannot be opened, or is no regular file of at most maxBytes (see
// checkDataFile); a read error, or growth past maxBytes while it is read,
// ends the reading early and gives false.
bool forEachLine(const std::filesystem::path& file,
                 const std::function<void(std::string_view)>& onLine,
                 std::uintmax_t maxBytes = kInvoiceFileMaxBytes);

// The same for a text already read: the lines of `text`, split at LF, each
// without its CR LF or LF; a last line without a line end counts.
void forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& onLine);

// The lines of the first `size` bytes of a file, split as forEachLine splits
// them, from the last to the first: the newest sessions of a month come
// first, and no line is kept beyond its call. False on a read error (the
// file shorter than `size` included); the caller checks the file first.
bool forEachLineFromTheEnd(const std::filesystem::path& file, std::uintmax_t size,
                           const std::function<void(std::string_view)>& onLine);

// The header, separator, summary and blank lines of a month file are not
// sessions: a session line is not empty and does not begin with " ", "*",
// "S" or "<".
bool isSessionLine(std::string_view line);

}  // namespace zelvori
