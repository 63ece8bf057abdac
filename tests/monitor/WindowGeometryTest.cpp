/*
 * Pixel arithmetic of the strip's window and the name test for an installation folder, both
 * checked as plain functions without a window or a real folder.
 */
#include <gtest/gtest.h>

#include "monitor/InstallFolder.h"
#include "monitor/WindowGeometry.h"

namespace zelvori {
namespace {

TEST(WindowGeometry, TwipsFollowTheLogicalDpi) {
    EXPECT_EQ(twipsPerPixel(96), 15);
    EXPECT_EQ(twipsPerPixel(120), 12);
    EXPECT_EQ(twipsPerPixel(144), 10);
    EXPECT_EQ(twipsPerPixel(0), 15);  // an unknown screen counts as 96 dpi
    // Twips are divided by the twips per pixel, so at 96 dpi a twip length comes out as a
    // fifteenth of its number.
    EXPECT_EQ(twipsToPx(kStripWidthTwips, 15), 333);
    EXPECT_EQ(twipsToPx(kStripHeightTwips, 15), 49);
    EXPECT_EQ(twipsToPx(kStripOpenHeightTwips, 15), 188);
}

TEST(WindowGeometry, StoredPlaceNeedsALeftAndATopThatAreNumbers) {
    EXPECT_EQ(storedPlacement("4260", "3345", 15), (PointPx{284, 223}));
    EXPECT_EQ(storedPlacement("0", "150", 15), (PointPx{0, 10}));
    // A strip dragged up to the screen's top edge opens there again.
    EXPECT_EQ(storedPlacement("4260", "0", 15), (PointPx{284, 0}));
    // -300 / 15 gives -20, so a place left of the screen's origin is kept, and a leading blank
    // does not spoil a number.
    EXPECT_EQ(storedPlacement("-300", " 45", 15), (PointPx{-20, 3}));
    EXPECT_FALSE(storedPlacement("", "3345", 15));
    EXPECT_FALSE(storedPlacement("abc", "3345", 15));
    EXPECT_FALSE(storedPlacement("4260", "", 15));
    EXPECT_FALSE(storedPlacement("4260", "abc", 15));
}

TEST(InstallFolder, PathMustNameZelvoInAnyCase) {
    EXPECT_TRUE(isInstallationFolder("/opt/Zelvori"));
    EXPECT_TRUE(isInstallationFolder("/home/ana/build/zelvori"));
    EXPECT_TRUE(isInstallationFolder("/home/ZELVO/bin"));
    EXPECT_TRUE(isInstallationFolder("/x/zElVoRiu/y"));
    EXPECT_FALSE(isInstallationFolder("/usr/local/bin"));
    // The name has to stand unbroken within the path; a separator inside it ends the match.
    EXPECT_FALSE(isInstallationFolder("/opt/Zelv/ori"));
    EXPECT_FALSE(isInstallationFolder(""));
}

}  // namespace
}  // namespace zelvori
