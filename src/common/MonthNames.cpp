#include "common/MonthNames.h"

#include <array>

namespace zelvori {
namespace {
constexpr std::array<std::string_view, 12> kMonths = {
    "Ianuarie", "Februarie", "Martie",     "Aprilie",   "Mai",       "Iunie",
    "Iulie",    "August",    "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};
}

std::string getluna(int n) {
    if (n > 12) n -= 12;
    if (n < 1 || n > 12) return {};
    return std::string(kMonths[static_cast<std::size_t>(n - 1)]);
}

int getvaluna(std::string_view name) {
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (kMonths[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace zelvori
