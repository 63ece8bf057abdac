#include <gtest/gtest.h>

#include "monitor/FormatBytes.h"

namespace zelvori {
namespace {

TEST(FormatBytes, EachRangeHasItsUnitAndRounding) {
    const struct {
        double n;
        const char* text;
    } cases[] = {
        {0, " 0 Bytes"},
        {512, " 512 Bytes"},
        {1024, " 1024 Bytes"},
        {1025, " 1 KB"},
        {1536, " 1.5 KB"},
        {1048576, " 1024 KB"},
        {1048577, " 1 MB"},
        {1024 * 1024 * 2.5, " 2.5 MB"},
        {1073741823, " 1024 MB"},
        {1073741824, " 1 GB"},
        {2147483648.0, " 2 GB"},
        {3221225472.0, " 3 GB"},
        {3221225471.0, " 2 GB"},  // whole gigabytes, never rounded up
        {4294967296.0 + 1e9, " 4 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatBytes(c.n), c.text) << c.n;
}

TEST(FormatBytes, HalvesRoundToEven) {
    // 1024 * 1.125 = 1152 bytes is exactly 1.125 KB: the half goes to the even 1.12.
    EXPECT_EQ(FormatBytes(1152), " 1.12 KB");
    // 1.375 KB goes up to the even 1.38.
    EXPECT_EQ(FormatBytes(1408), " 1.38 KB");
}

}  // namespace
}  // namespace zelvori
