/*
 * Checks "invoice forecast" in-process, with the current time taken from a fake clock so that
 * elapsed and remaining days are fixed. Each test writes month files with daily(), sets the clock
 * or the settings if the defaults do not suit, and calls forecast(); json() parses the output
 * where single figures matter. Because the sessions cost the same every day, the expected total is
 * simply the daily cost times the days of the month, and the low and high bounds fall on the same
 * value. The later tests cover months with too little data and input that must be refused.
 */
#include <gtest/gtest.h>

#include "../billing/InvoiceFixture.h"
#include "CliInProcess.h"
#include "FakeClock.h"
#include "JsonReader.h"
#include "TempDir.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

using test::CliRun;
using test::JsonReader;
using test::JsonValue;
using test::sessionLine;
using T = LocalDateTime;

class ForecastCommandTest : public ::testing::Test {
protected:
    test::TempConfigHome config;
    test::TempDir install;
    // Declaration order matters here: store is built from *reg and folder from install, so each
    // has to stand after the member it uses.
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    std::filesystem::path folder = install.path() / "Facturi";
    test::FakeClock clock{T::fromDate(2026, 12, 20, 14, 0, 0)};

    // Start day 1 makes the billing month equal to the calendar month; the test of a late billing
    // day overrides it. The rate is 4 lei a euro unless --rate is given.
    void SetUp() override {
        store.set("Startup", "theday", "1");
        store.set("Startup", "dolar", "4");
    }

    // A session at 10:00 of each day from `from` up to the day before `until`.
    static std::vector<std::string> daily(T from, T until, const std::string& amount,
                                          const std::string& currency) {
        std::vector<std::string> lines;
        // d stays at midnight, so the time of day in `until` decides about the last day. Up to 20
        // December 00:00 there are 19 sessions; up to 20 December 14:00 there are 20, as midnight
        // of the 20th is still earlier.
        for (T d = from; d < until; d = d.addDays(1)) {
            lines.push_back(
                sessionLine(d.dateText() + " 10:00:00", "00:10:00", amount, currency, "Acasa"));
        }
        return lines;
    }

    CliRun forecast(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--home", install.path().string(), "invoice", "forecast"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::cli(args, clock);
    }

    // A parse failure is recorded and a default JsonValue returned, so the checks that follow fail
    // one by one instead of reading an empty optional.
    static JsonValue json(const CliRun& r) {
        const auto v = JsonReader::parse(r.out);
        EXPECT_TRUE(v.has_value()) << r.out;
        return v.value_or(JsonValue{});
    }
};

// A euro session of 0.1 every day is 0.476 lei at a rate of 4 with VAT: the
// month of 31 days comes to 14.756 lei, with nothing to doubt.
TEST_F(ForecastCommandTest, TellsTheRunningMonthsExpectedTotalAsText) {
    test::writeMonthFile(folder, "Decembrie 2026",
                         daily(T::fromDate(2026, 12, 1), T::fromDate(2026, 12, 20), "0.1", "eur"));
    // One day costs 0.1 x 1.19 x 4 = 0.476 lei. The 19 days so far make 9.044, shown as 9.04, and
    // 31 days make 14.756, shown as 14.76. Today counts among the days left, so 19 + 12 = 31.
    const CliRun r = forecast();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Billing month: Decembrie 2026, 01.12.2026 to 31.12.2026\n"
              "Days elapsed: 19, left: 12 (today included)\n"
              "Sessions: 19\n"
              "Spent: 9.04 lei\n"
              "Expected total: 14.76 lei, between 14.76 lei and 14.76 lei\n"
              "Method: by day\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ForecastCommandTest, JsonCarriesTheFiguresAndTheMethod) {
    // Today's session at 10:00 is past too.
    const T now = clock.localNow();
    // The clock stands at 14:00, so both series include today: 20 days x 2 = 40 sessions, of which
    // 38 lie on whole days.
    auto lines = daily(T::fromDate(2026, 12, 1), now, "0.1", "eur");
    for (const auto& l : daily(T::fromDate(2026, 12, 1), now, "0.2", "lei")) lines.push_back(l);
    test::writeMonthFile(folder, "Decembrie 2026", lines);
    const CliRun r = forecast({"--json", "--rate", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    const JsonValue v = json(r);
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v["month"].text(), "Decembrie 2026");
    EXPECT_EQ(v["first_day"].text(), "01.12.2026");
    EXPECT_EQ(v["last_day"].text(), "31.12.2026");
    EXPECT_EQ(v["days_elapsed"].number(), 19);
    EXPECT_EQ(v["days_left"].number(), 12);
    EXPECT_EQ(v["sessions"].number(), 40);
    EXPECT_EQ(v["currency"].text(), "lei");
    EXPECT_EQ(v["rate"].number(), 5);
    EXPECT_NEAR(v["euro_spent"].number(), 2.0, 1e-9);
    EXPECT_NEAR(v["lei_spent"].number(), 4.0, 1e-9);
    // VAT and the rate apply to the euro part alone; the lei amount is added as it is. The rate is
    // the 5 of the option, not the stored 4. Over 20 days this is 15.9 lei spent, over 31 days
    // 24.645 expected.
    const double perDay = 0.1 * 1.19 * 5 + 0.2;  // 0.795 lei
    EXPECT_NEAR(v["spent"].number(), perDay * 20, 1e-5);
    ASSERT_TRUE(v["forecast"].isObject());
    // 19 whole days and 38 sessions on them: by the hour.
    EXPECT_EQ(v["forecast"]["method"].text(), "weekday_hour");
    EXPECT_NEAR(v["forecast"]["expected"].number(), perDay * 31, 1e-5);
    EXPECT_NEAR(v["forecast"]["low"].number(), perDay * 31, 1e-5);
    EXPECT_NEAR(v["forecast"]["high"].number(), perDay * 31, 1e-5);
    // "reason" belongs to the answer without a forecast, so it must be absent here.
    EXPECT_FALSE(v.has("reason"));
}

// With a start day past the 21st the month is named after the next one: on
// 28 December the running month is "Ianuarie 2027", begun on 25 December.
TEST_F(ForecastCommandTest, ALateBillingDayRunsTheMonthAcrossTheNewYear) {
    store.set("Startup", "theday", "25");
    clock.setLocal(T::fromDate(2026, 12, 28, 9, 0, 0));
    // The December file is there to be left out: its sessions of 9 euro end the day before the
    // running month begins and would shift the total if counted.
    test::writeMonthFile(folder, "Decembrie 2026",
                         daily(T::fromDate(2026, 11, 25), T::fromDate(2026, 12, 25), "9", "eur"));
    test::writeMonthFile(folder, "Ianuarie 2027",
                         daily(T::fromDate(2026, 12, 25), T::fromDate(2026, 12, 28), "300", "lei"));
    const JsonValue v = json(forecast({"--json"}));
    EXPECT_EQ(v["month"].text(), "Ianuarie 2027");
    EXPECT_EQ(v["first_day"].text(), "25.12.2026");
    EXPECT_EQ(v["last_day"].text(), "24.01.2027");
    // Whole days passed are the 25th, 26th and 27th, just enough for a forecast. From the 28th to
    // 24 January there are 4 + 24 = 28 days left, 31 together, hence 300 x 31 = 9300 lei.
    EXPECT_EQ(v["days_elapsed"].number(), 3);
    EXPECT_EQ(v["days_left"].number(), 28);
    ASSERT_TRUE(v["forecast"].isObject());
    EXPECT_EQ(v["forecast"]["method"].text(), "day");
    EXPECT_NEAR(v["forecast"]["expected"].number(), 300.0 * 31, 1e-6);
}

// Having no forecast is an answer, not an error: the exit code stays 0 and the reason stands where
// the number would be. On 3 December at 18:00 only two whole days have passed, although three
// sessions are on file.
TEST_F(ForecastCommandTest, TooLittleDataGivesTheReasonAndNoNumber) {
    struct Case {
        T now;
        bool file;
        const char* reason;
    } cases[] = {
        {T::fromDate(2026, 12, 3, 18, 0, 0), true,
         "fewer than 3 whole days of the billing period have passed"},
        {T::fromDate(2026, 12, 20, 18, 0, 0), false, "no session yet in this billing month"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Without this the second case would still find the file of the first and not get its own
        // reason.
        std::filesystem::remove_all(folder);
        if (c.file) {
            test::writeMonthFile(folder, "Decembrie 2026",
                                 daily(T::fromDate(2026, 12, 1), c.now, "0.1", "eur"));
        }
        clock.setLocal(c.now);
        const CliRun asJson = forecast({"--json"});
        ASSERT_EQ(asJson.code, 0) << asJson.err;
        const JsonValue v = json(asJson);
        EXPECT_TRUE(v["forecast"].isNull());
        EXPECT_EQ(v["reason"].text(), c.reason);
        const CliRun asText = forecast();
        ASSERT_EQ(asText.code, 0) << asText.err;
        EXPECT_NE(asText.out.find(std::string("Expected total: none, ") + c.reason + "\n"),
                  std::string::npos)
            << asText.out;
        EXPECT_EQ(asText.out.find("Method:"), std::string::npos);
    }
}

TEST_F(ForecastCommandTest, RefusesWhatItCannotUse) {
    // Code 2 covers a bad or missing value, an option of other commands and a month name, since
    // the forecast is for the running month.
    EXPECT_EQ(forecast({"--rate", "abc"}).code, 2);
    EXPECT_EQ(forecast({"--rate"}).code, 2);
    EXPECT_EQ(forecast({"--csv"}).code, 2);
    EXPECT_EQ(forecast({"Mai 2005"}).code, 2);
    // The upper bound of a rate is itself excluded. A stored value is held to the same bound, and
    // the message names the setting so that the user can find it.
    store.set("Startup", "dolar", "100000");
    const CliRun kept = forecast();
    EXPECT_EQ(kept.code, 2);
    EXPECT_NE(kept.err.find("\"dolar\""), std::string::npos) << kept.err;
    // The month's file is a folder: nothing can be read from it.
    store.set("Startup", "dolar", "4");
    std::filesystem::create_directories(folder / "Decembrie 2026");
    const CliRun unreadable = forecast();
    EXPECT_EQ(unreadable.code, 3);
    EXPECT_NE(unreadable.err.find("cannot read"), std::string::npos) << unreadable.err;
    EXPECT_NE(unreadable.err.find("folder"), std::string::npos) << unreadable.err;
    // The unreadable month is still in place, so help must be answered without reading it.
    const CliRun help = forecast({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("by weekday and hour"), std::string::npos);
}

}  // namespace
}  // namespace zelvori
