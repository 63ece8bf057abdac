#pragma once

#include <string>
#include <string_view>

#include "common/CsvText.h"

namespace zelvori::cli {

// A JSON string literal. Invoice files may hold bytes of an old 8-bit code
// page or plain junk: a byte that is not part of valid UTF-8 is written as the
// character of the same number (Latin-1), so the output is always valid JSON.
std::string jsonString(std::string_view text);
// The same, added at the end of `out`.
void appendJsonString(std::string& out, std::string_view text);
// A JSON number; anything not finite is 0.
std::string jsonNumber(double v);

// CSV fields are shared with the invoice window's export.
using ::zelvori::csvNumber;
using ::zelvori::csvText;

// The number of characters (code points) a UTF-8 text shows as.
std::size_t displayWidth(std::string_view text);

}  // namespace zelvori::cli
