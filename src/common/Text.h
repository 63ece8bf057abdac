#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvori {

// The leading number of a text, "." as decimal point: blanks before it are
// skipped, then an optional sign, digits, a fraction and an exponent are taken
// as far as they go. Text with no number reads as 0.
double Val(std::string_view text);

std::string toLowerAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string_view trim(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);

}  // namespace zelvori

namespace zelvori {
// The shortest general decimal form with up to 15 significant digits, "." as
// decimal point: 0.1 -> "0.1", 2 -> "2", 1e20 -> "1E+20".
std::string formatGeneral(double v);
// The same, added at the end of `out`.
void appendGeneral(std::string& out, double v);
// v rounded to `decimals` places, halves away from zero, then formatGeneral.
std::string formatRounded(double v, int decimals);
}  // namespace zelvori
