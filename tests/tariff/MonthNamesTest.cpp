/*
 * Checks that getluna and getvaluna undo each other for months 1 to 12, and what numbers and names
 * outside them give.
 */
#include <gtest/gtest.h>

#include "common/MonthNames.h"

namespace zelvori {
namespace {

TEST(MonthNames, BothWaysAndOutOfRange) {
    EXPECT_EQ(getluna(1), "Ianuarie");
    EXPECT_EQ(getluna(5), "Mai");
    EXPECT_EQ(getluna(12), "Decembrie");
    EXPECT_EQ(getluna(13), "Ianuarie");  // one past December is next January
    EXPECT_EQ(getluna(0), "");
    EXPECT_EQ(getluna(25), "");
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(getvaluna(getluna(m)), m);
    // Names are matched with their case.
    EXPECT_EQ(getvaluna("mai"), 0);
    EXPECT_EQ(getvaluna(""), 0);
}

}  // namespace
}  // namespace zelvori
