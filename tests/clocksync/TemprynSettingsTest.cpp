/*
 * Checks how a list of arguments becomes Tempryn's settings: the values used with no arguments,
 * both ways of giving an option its value, and the arguments that are refused. Each test calls
 * parseTemprynCommandLine and reads the returned struct, with no state shared between calls. A
 * refusal shows as a non-empty error, so the tests of good input check that error is empty before
 * they rely on the settings.
 */
#include <gtest/gtest.h>

#include "clocksync/TemprynSettings.h"

namespace zelvori {
namespace {

TEST(TemprynCommandLine, DefaultsAskThePublicServerOnPort37For59Seconds) {
    const auto cl = parseTemprynCommandLine({});
    EXPECT_TRUE(cl.error.empty());
    EXPECT_FALSE(cl.help);
    EXPECT_EQ(cl.settings.server, TemprynSettings::kDefaultServer);
    EXPECT_EQ(cl.settings.port, 37);
    EXPECT_EQ(cl.settings.limitMs, 59000);
    EXPECT_FALSE(cl.settings.dryRun);
    EXPECT_EQ(cl.settings.maxChangeSeconds, 86400);
    EXPECT_FALSE(cl.settings.force);
}

TEST(TemprynCommandLine, OptionsInBothForms) {
    const auto cl = parseTemprynCommandLine(
        {"--server", "127.0.0.1", "--port=3737", "--limit-seconds", "2", "--dry-run"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_EQ(cl.settings.server, "127.0.0.1");
    EXPECT_EQ(cl.settings.port, 3737);
    // Given in seconds, kept in milliseconds: "2" becomes 2000.
    EXPECT_EQ(cl.settings.limitMs, 2000);
    EXPECT_TRUE(cl.settings.dryRun);
    const auto bound = parseTemprynCommandLine({"--max-change-seconds=600", "--force"});
    ASSERT_TRUE(bound.error.empty()) << bound.error;
    EXPECT_EQ(bound.settings.maxChangeSeconds, 600);
    EXPECT_TRUE(bound.settings.force);
    EXPECT_EQ(parseTemprynCommandLine({"--max-change-seconds", "30"}).settings.maxChangeSeconds,
              30);
    EXPECT_TRUE(parseTemprynCommandLine({"--help"}).help);
    EXPECT_NE(temprynUsage().find("--limit-seconds"), std::string::npos);
}

TEST(TemprynCommandLine, BadArgumentsAreErrors) {
    // The ports 0 and 65536 lie just outside 1 to 65535, and "37x" has a valid start but a stray
    // end. The twenty-digit number does not fit in 64 bits and must be refused, not wrapped.
    // Switches take no value, and options that need one may not stand last without it.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "0"},
        {"--port", "65536"},
        {"--port", "37x"},
        {"--port"},
        {"--limit-seconds", "0"},
        {"--limit-seconds", "-5"},
        {"--server", ""},
        {"--verbose"},
        {"start"},
        {"--dry-run=yes"},
        {"--force=yes"},
        {"--max-change-seconds", "0"},
        {"--max-change-seconds", "-1"},
        {"--max-change-seconds", "99999999999999999999"},
        {"--max-change-seconds"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(parseTemprynCommandLine(args).error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace zelvori
