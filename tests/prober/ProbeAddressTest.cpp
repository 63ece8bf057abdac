/*
 * Pins down how pingtime becomes an interval in milliseconds and which addresses are turned into a
 * URL to ask.
 */
#include <gtest/gtest.h>

#include "prober/ProbeAddress.h"

namespace zelvori {
namespace {

TEST(ProbeAddress, IntervalFromPingtime) {
    // Seconds from 1 to 60 are accepted. Anything outside falls back to one second, not to the
    // nearer limit, so 61 gives 1000. Text after a number is ignored, and 59.9999 is rounded to
    // 60000.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"5", 5000},    {"0.5", 1000},   {"61", 1000},       {"60", 60000},      {"1", 1000},
        {"2.5", 2500},  {"", 1000},      {"abc", 1000},      {"-5", 1000},       {"7 sec", 7000},
        {"1e1", 10000}, {"1e999", 1000}, {"0.0025e3", 2500}, {"59.9999", 60000},
    };
    for (const auto& [text, ms] : cases) EXPECT_EQ(probeIntervalMs(text), ms) << text;
}

TEST(ProbeAddress, OnlyHttpAndHttpsAreAsked) {
    EXPECT_EQ(probeUrl("https://www.example.ro/"), "https://www.example.ro/");
    EXPECT_EQ(probeUrl("  HTTP://example.ro  "), "HTTP://example.ro");
    EXPECT_EQ(probeUrl("www.example.ro"), "http://www.example.ro");
    EXPECT_FALSE(probeUrl(""));
    EXPECT_FALSE(probeUrl("   "));
    EXPECT_FALSE(probeUrl("file:///etc/passwd"));
    EXPECT_FALSE(probeUrl("ftp://example.ro/"));
    EXPECT_FALSE(probeUrl("http://"));
    EXPECT_FALSE(probeUrl("http://exa mple.ro/"));
}

}  // namespace
}  // namespace zelvori
