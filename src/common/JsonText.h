#pragma once

#include <string>
#include <string_view>

namespace zelvori {

// A JSON string literal, quotes included. Valid UTF-8 passes through; a text
// that is not UTF-8 (old 8-bit files and names) is read as Latin-1.
std::string jsonString(std::string_view text);
// A JSON number that reads back as exactly the same double; null when not finite.
std::string jsonNumber(double v);

}  // namespace zelvori
