#pragma once

#include <string>

namespace zelvori {

// A byte count as the traffic labels show it, always with one leading blank:
// " 512 Bytes", " 1.5 KB", " 3.25 MB", " 3 GB". Fractions are rounded to two
// places, halves to even, and written without trailing zeros.
std::string FormatBytes(double count);

}  // namespace zelvori
