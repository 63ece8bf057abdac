#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace zelvori {

// The folder of the monthly invoice files below the installation folder.
std::filesystem::path invoiceFolder(const std::filesystem::path& installDir);

// A name that stays inside its folder: not empty, no "/", no NUL, not "." or "..".
bool isPlainFileName(std::string_view name);

// True when the folder holds a file of exactly that name (case counts). A name
// that is not a plain file name is never found.
bool fexist(const std::filesystem::path& dir, std::string_view name);

// Calls onLine for every line of the file, without its CR LF or LF. False when
// the file cannot be opened; a read error ends the reading early.
bool forEachLine(const std::filesystem::path& file,
                 const std::function<void(std::string_view)>& onLine);

// The header, separator, summary and blank lines of a month file are not
// sessions: a session line is not empty and does not begin with " ", "*",
// "S" or "<".
bool isSessionLine(std::string_view line);

}  // namespace zelvori
