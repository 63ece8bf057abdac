#pragma once

#include <string>
#include <string_view>

namespace zelvori {

// A CSV field (RFC 4180 quoting). Text that a spreadsheet would take for a
// formula (beginning with "=", "+", "-" or "@") is prefixed with "'". Control
// characters become '?' (see withoutControls).
std::string csvText(std::string_view text);
// The same, added at the end of `out`.
void appendCsvText(std::string& out, std::string_view text);
// A number field, never prefixed.
std::string csvNumber(double v);

}  // namespace zelvori
