#pragma once

#include <optional>
#include <string_view>

#include "values/ScreenPlacement.h"

namespace zelvori {

// Window positions are stored in twips (1440 to the logical inch).
// The strip as designed: left 2400, top 60, 4995 x 735 twips; a panel opened
// below it makes it 2820 twips high.
constexpr int kStripLeftTwips = 2400;
constexpr int kStripTopTwips = 60;
constexpr int kStripWidthTwips = 4995;
constexpr int kStripHeightTwips = 735;
constexpr int kStripOpenHeightTwips = 2820;

// Twips per pixel for a screen's logical dots per inch: 15 at 96 dpi.
int twipsPerPixel(double logicalDpi);
int twipsToPx(int twips, int perPixel);
int pxToTwips(int px, int perPixel);

// The stored place of the main window, in pixels: only when "bigleft" and
// "bigtop" both hold numbers. A top of 0 is a place like any other (a strip
// pulled up to the screen's edge); the store tells a missing key from "0".
std::optional<PointPx> storedPlacement(std::string_view bigleft, std::string_view bigtop,
                                       int perPixel);

}  // namespace zelvori
