/*
 * Turns a byte count into a short text, choosing the unit by size and the rounding by unit.
 */
#include "monitor/FormatBytes.h"

#include <cmath>

#include "common/Text.h"

namespace zelvori {
namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = 1048576.0;
constexpr double kGiB = 1073741824.0;

// nearbyint rounds halves to even in the default rounding mode.
std::string twoPlaces(double v) {
    // Scaling by 100 makes the second decimal the last whole digit: 1.125 becomes 112.5, then 112,
    // and gives 1.12, while 0.375 gives 0.38.
    return formatGeneral(std::nearbyint(v * 100.0) / 100.0);
}

}  // namespace

std::string FormatBytes(double n) {
    // Infinity and NaN would otherwise fall through to the unit choice and be printed as such.
    if (!std::isfinite(n)) return " 0 Bytes";
    // The limit itself stays in the smaller unit: 1024 gives " 1024 Bytes" and 1025 gives " 1 KB".
    if (n <= kKiB) return " " + formatGeneral(std::nearbyint(n)) + " Bytes";
    if (n <= kMiB) return " " + twoPlaces(n / kKiB) + " KB";
    if (n < kGiB) return " " + twoPlaces(n / kMiB) + " MB";
    // Whole gigabytes, rounded down: one and a half gives " 1 GB".
    return " " + formatGeneral(std::floor(n / kGiB)) + " GB";
}

}  // namespace zelvori
