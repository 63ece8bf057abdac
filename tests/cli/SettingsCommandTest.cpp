/*
 * Exercises the `settings` command through its get, set and list actions, mostly in process and
 * once as the real program. Each test works in its own temporary configuration home, where a value
 * set by one call is read back by a later one. Refusals are checked twice over: by the exit code
 * of `set`, and by a `get` that finds nothing stored.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CliInProcess.h"
#include "CliRunner.h"
#include "TempDir.h"

namespace zelvori {
namespace {

using test::cli;

TEST(SettingsCommand, SetThenGetIgnoresCase) {
    test::TempConfigHome home;
    EXPECT_EQ(cli({"settings", "set", "Startup", "StopTime", "x"}).code, 0);
    const auto got = cli({"settings", "get", "startup", "stoptime"});
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "x\n");
}

TEST(SettingsCommand, MissingKeysAndBadArgumentsSayWhatIsWrong) {
    test::TempConfigHome home;
    // Code 1 means a well-formed question about a value that is not there; 2 means the call itself
    // was wrong.
    const auto missing = cli({"settings", "get", "Startup", "nothing"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no value nothing"), std::string::npos);
    EXPECT_EQ(cli({"settings", "get", "Startup"}).code, 2);
    EXPECT_EQ(cli({"settings", "frobnicate"}).code, 2);
    EXPECT_EQ(cli({"settings"}).code, 2);
    EXPECT_EQ(cli({"nosuchcommand"}).code, 2);
    EXPECT_EQ(cli({"--home"}).code, 2);
}

TEST(SettingsCommand, KnownKeysRefuseValuesThatDoNotFitUnlessForced) {
    test::TempConfigHome home;
    const auto bad = cli({"settings", "set", "Startup", "audio", "yes"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("flag"), std::string::npos);
    // Code 1 shows that the refused value left nothing behind. With --force the same text is
    // stored just as it was given.
    EXPECT_EQ(cli({"settings", "get", "Startup", "audio"}).code, 1);
    EXPECT_EQ(cli({"settings", "set", "--force", "Startup", "audio", "yes"}).code, 0);
    EXPECT_EQ(cli({"settings", "get", "Startup", "audio"}).out, "yes\n");
    EXPECT_EQ(cli({"settings", "set", "Startup", "dolar", "40500.25"}).code, 0);
}

TEST(SettingsCommand, TheBillingDayTakesOnlyADayOfTheMonthUnlessForced) {
    test::TempConfigHome home;
    // The whole text must be a plain whole number: 1e1 would be ten as a floating-point value, and
    // the twenty-digit number does not fit a signed 64-bit integer, yet both get the same range
    // message as 0 and 32.
    for (const char* bad : {"-1", "0", "32", "12345678901234567890", "1.5", "1e1", "", "+-3"}) {
        const auto r = cli({"settings", "set", "Startup", "theday", bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("from 1 to 31"), std::string::npos) << bad << ": " << r.err;
        EXPECT_EQ(cli({"settings", "get", "Startup", "theday"}).code, 1) << bad;
    }
    for (const char* good : {"1", "31", "05", "15"}) {
        EXPECT_EQ(cli({"settings", "set", "Startup", "TheDay", good}).code, 0) << good;
        // The text is kept as typed, not rewritten as a number: 05 comes back as 05.
        EXPECT_EQ(cli({"settings", "get", "Startup", "theday"}).out, std::string(good) + "\n");
    }
    EXPECT_EQ(cli({"settings", "set", "--force", "Startup", "theday", "-1"}).code, 0);
    EXPECT_EQ(cli({"settings", "get", "Startup", "theday"}).out, "-1\n");
}

TEST(SettingsCommand, EuroRatesKeepTheOneRateRule) {
    test::TempConfigHome home;
    // The current rate and the rate of a single month go through the same check. A decimal comma
    // is refused, and so is 100000, while 40500.25 passes in the test of known keys above.
    for (const char* bad : {"1e308", "1.7e308", "-3", "nan", "100000", "41,5"}) {
        const auto dolar = cli({"settings", "set", "Startup", "DOLAR", bad});
        EXPECT_EQ(dolar.code, 2) << bad;
        EXPECT_NE(dolar.err.find("not written"), std::string::npos) << bad;
        EXPECT_EQ(cli({"settings", "set", "Curs Dolar", "Mai 2026", bad}).code, 2) << bad;
    }
    // Nothing from the loop may have been stored under either key, whatever the case it was
    // written in.
    EXPECT_EQ(cli({"settings", "get", "Startup", "dolar"}).code, 1);
    EXPECT_EQ(cli({"settings", "get", "Curs Dolar", "Mai 2026"}).code, 1);
    EXPECT_EQ(cli({"settings", "set", "curs dolar", "Mai 2026", "4.97"}).code, 0);
    EXPECT_EQ(cli({"settings", "get", "Curs Dolar", "Mai 2026"}).out, "4.97\n");
    EXPECT_EQ(cli({"settings", "set", "--force", "Startup", "dolar", "1e308"}).code, 0);
}

TEST(SettingsCommand, ListShowsTheSectionInWriteOrder) {
    test::TempConfigHome home;
    cli({"settings", "set", "Curs Dolar", "Mai 2005", "39000"});
    // The other spelling of the section must join the first one, not open a second. Sorting by
    // name would put Iunie before Mai, so the expected text also proves the write order.
    cli({"settings", "set", "curs dolar", "Iunie 2005", "39500"});
    const auto list = cli({"settings", "list", "Curs Dolar"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "Mai 2005=39000\nIunie 2005=39500\n");
}

TEST(SettingsCommand, HelpOnTheToolAndTheCommand) {
    // Help that was asked for goes to the standard output with code 0, unlike a bare `settings`,
    // which ends with 2.
    const auto tool = cli({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_NE(tool.out.find("settings"), std::string::npos);
    const auto cmd = cli({"settings", "--help"});
    EXPECT_EQ(cmd.code, 0);
    EXPECT_NE(cmd.out.find("settings get SECTION KEY"), std::string::npos);
}

TEST(SettingsCommand, TheRealProgramSharesTheStoreAcrossRuns) {
    test::TempConfigHome home;
    // The two processes share no memory, so the second can find the value only if the first wrote
    // it to the store before it ended.
    const auto set = test::runProcess({ZELVORI_CLI, "settings", "set", "Startup", "StopTime", "x"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const auto get = test::runProcess({ZELVORI_CLI, "settings", "get", "startup", "stoptime"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "x\n");
}

}  // namespace
}  // namespace zelvori
