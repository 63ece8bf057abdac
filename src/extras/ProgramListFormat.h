#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extras/ProgramEntry.h"

namespace zelvori {

// The text of the program list file. One entry a line, CR LF ended: the
// program's path, "|", and "True" or "False". The file is read field by field
// the way the first writers of this format read it: a field ends at a comma or
// a line end, leading blanks are skipped, and a field that begins with a double
// quote runs to its closing quote (the rest up to the next comma is dropped).
namespace programlist {

inline constexpr std::string_view kLineEnd = "\r\n";

// Every field of the text in order. A line end after the last field makes no
// empty field; an empty line in between is one empty field.
std::vector<std::string> readFields(std::string_view text);

// Path before the first "|", flag after it; only the flag "True" enables.
ProgramEntry parseField(std::string_view field);

// The field as a line (no line end), quoted when a plain line would read back
// differently (a comma, a leading blank or a leading quote). Empty when the
// field cannot be stored at all: a line break in it, or a double quote in a
// field that must be quoted.
std::optional<std::string> fieldLine(std::string_view field);

// The line of an entry; empty when its path cannot be stored: see fieldLine,
// and a "|" or NUL in the path, either of which would read back as a shorter path.
std::optional<std::string> entryLine(const ProgramEntry& entry);

// The file name of a path: the text after the last "/", all of it when there is none.
std::string fileName(std::string_view path);

}  // namespace programlist
}  // namespace zelvori
