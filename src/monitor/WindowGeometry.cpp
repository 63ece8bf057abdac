/*
 * Converts between twips and pixels, and turns two stored texts into a window position only if
 * both begin like numbers.
 */
#include "monitor/WindowGeometry.h"

#include <cmath>

#include "common/Text.h"

namespace zelvori {

int twipsPerPixel(double logicalDpi) {
    // The negated test also catches NaN. At 144 dpi the result is 10, and the minimum of 1 keeps
    // it usable as a divisor.
    if (!(logicalDpi > 0.0)) return 15;
    const int tpp = static_cast<int>(std::lround(1440.0 / logicalDpi));
    return tpp < 1 ? 1 : tpp;
}

int twipsToPx(int twips, int perPixel) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / perPixel));
}

int pxToTwips(int px, int perPixel) {
    return px * perPixel;
}

namespace {

bool holdsNumber(std::string_view text) {
    text = trim(text);
    // One sign and then one point may precede the first digit: "-.5" passes, "-" does not.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

std::optional<PointPx> storedPlacement(std::string_view bigleft, std::string_view bigtop,
                                       int perPixel) {
    if (!holdsNumber(bigleft) || !holdsNumber(bigtop)) return std::nullopt;
    const double top = Val(bigtop);
    const double left = Val(bigleft);
    return PointPx{static_cast<int>(std::lround(left / perPixel)),
                   static_cast<int>(std::lround(top / perPixel))};
}

}  // namespace zelvori
