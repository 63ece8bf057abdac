#include <gtest/gtest.h>

#include "tariff/Duration.h"

namespace zelvori {
namespace {

TEST(Difff, AddsDurationsWithCarries) {
    const struct {
        const char* a;
        const char* b;
        const char* sum;
    } cases[] = {
        {"1:05:30", "0:59:45", "2:05:15"},
        {"25:00:00", "0:00:30", "25:00:30"},
        {"0:00:59", "0:00:01", "0:01:00"},
        {"00:00:00", "00:00:00", "0:00:00"},
        {"23:59:59", "0:00:01", "24:00:00"},
        // A month of a hundred hours or more keeps its hours.
        {"100:00:00", "1:00:00", "101:00:00"},
        {"1234:59:59", "0:00:01", "1235:00:00"},
        // Unreadable parts are 0, and a missing operand adds nothing.
        {"", "0:10:00", "0:10:00"},
        {"abc", "1:00:00", "1:00:00"},
        {"0:xx:05", "0:00:05", "0:00:10"},
    };
    for (const auto& c : cases) EXPECT_EQ(difff(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Difff, ClockAndDurationTexts) {
    EXPECT_EQ(durationSeconds("1:05:07"), 3907);
    EXPECT_EQ(clockText(3907), "01:05:07");
    EXPECT_EQ(clockText(100 * 3600), "100:00:00");
    EXPECT_EQ(durationText(-5), "0:00:00");
}

}  // namespace
}  // namespace zelvori
