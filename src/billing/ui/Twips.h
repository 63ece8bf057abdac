#pragma once

namespace zelvori {

// Window sizes and offsets were laid out in twips; at 96 dots per inch a
// pixel is 15 twips.
inline constexpr int kTwipsPerPixel = 15;
constexpr int twips(int t) {
    return (t + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

}  // namespace zelvori
