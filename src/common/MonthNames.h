#pragma once

#include <string>
#include <string_view>

namespace zelvori {

// Romanian month name of month n (1..12); n above 12 names month n - 12.
// Any other number gives empty text.
std::string getluna(int n);
// The month number of a name produced by getluna; 0 for an unknown name.
int getvaluna(std::string_view name);

}  // namespace zelvori
