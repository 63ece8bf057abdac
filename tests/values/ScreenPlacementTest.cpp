#include <gtest/gtest.h>

#include "values/ScreenPlacement.h"

namespace zelvori {
namespace {

TEST(ScreenPlacement, KeepOnScreenPullsEachEdgeBack) {
    const RectPx screen{0, 0, 1024, 768};
    // A second screen to the right of the first, lower down.
    const RectPx second{1024, 100, 800, 600};
    const struct {
        RectPx area;
        RectPx win;
        PointPx expected;
    } cases[] = {
        {screen, {100, 100, 333, 49}, {100, 100}},    // inside: unchanged
        {screen, {-50, 100, 333, 49}, {0, 100}},      // off the left
        {screen, {900, 100, 333, 49}, {691, 100}},    // half off the right
        {screen, {100, -20, 333, 49}, {100, 0}},      // off the top
        {screen, {100, 740, 333, 49}, {100, 719}},    // off the bottom
        {screen, {2000, 2000, 333, 49}, {691, 719}},  // far away in a corner
        {screen, {-5, -5, 333, 188}, {0, 0}},
        {screen, {691, 719, 333, 49}, {691, 719}},    // touching the corner is inside
        {screen, {-10, 100, 1100, 49}, {-76, 100}},   // wider than the screen: right edge kept
        {second, {1100, 200, 333, 49}, {1100, 200}},  // inside the second screen
        {second, {1000, 50, 333, 49}, {1024, 100}},   // over its left and top edges
        {second, {1700, 690, 333, 49}, {1491, 651}},  // over its right and bottom edges
        {second, {0, 0, 333, 49}, {1024, 100}},       // on the first screen: brought over
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keepOnScreen(c.win, c.area), c.expected)
            << c.win.x << "," << c.win.y << " on " << c.area.x << "," << c.area.y;
    }
}

}  // namespace
}  // namespace zelvori
