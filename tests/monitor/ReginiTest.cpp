/*
 * Runs regini() against a seeded settings store and checks both what it returns and what it writes
 * back. The fixture supplies the store, a fake table of file associations and a fixed time. Each
 * test seeds the store, overrides the values its case turns on, then calls regini(). The cases
 * cover the day rollover, the browser lookup and the steps taken on a first run, which reach the
 * test through callbacks in ReginiSeams.
 */
#include <gtest/gtest.h>

#include "FakeFileTypeAssociations.h"
#include "TempDir.h"
#include "monitor/Regini.h"

namespace zelvori {
namespace {

class ReginiLoad : public ::testing::Test {
protected:
    // Declaration order matters: members are built top down and destroyed in reverse, so home
    // outlives the registry, and the registry outlives the store that refers to it.
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    test::FakeFileTypeAssociations assoc;
    const LocalDateTime now = LocalDateTime::fromDate(2026, 12, 14, 9, 30, 0);

    // Not called by SetUp, so a test must call it before its own overrides or it would overwrite
    // them. Day 14 matches now, which makes the same-day case the default.
    void seed() {
        store.setStartup("lastday", "14");
        store.setStartup("totaltoday", "0.5");
        store.setStartup("totaltimetoday", "1:02:03");
        store.setStartup("dolar", "41000");
        // 3221225472 is 3 x 1024^3 and 1536 is 1.5 x 1024, so the captions come out as exactly 3
        // GB and 1.5 KB.
        store.setStartup("totalrcv", "3221225472");
        store.setStartup("totalsnd", "1536");
        store.setStartup("totalsum", "500");
        store.setStartup("totalsumdol", "3.4");
        store.setStartup("totaltime", "12:00:00");
        store.setStartup("curentmonth", "Decembrie");
        store.setStartup("curyear", "2026");
        store.setStartup("theday", "1");
        store.setStartup("runed", "7");
        store.setStartup("state", "$");
    }
};

TEST_F(ReginiLoad, SameDayKeepsTheTotalsAndCountsTheRun) {
    seed();
    assoc.setProgram("html", "firefox %u");
    int turnovers = 0;
    ReginiSeams seams;
    seams.monthTurnover = [&](MonthChange) { ++turnovers; };
    const ReginiResult r = regini(store, now, assoc, seams);
    EXPECT_FALSE(r.today.changed);
    EXPECT_DOUBLE_EQ(r.today.todaySum, 0.5);
    EXPECT_EQ(r.totsum, "24395 lei");  // whole(0.5 x 41000 x 1.19)
    EXPECT_EQ(r.tottime, "01:02:03");
    EXPECT_EQ(r.labeltreceived, "Primiti:  3 GB");
    EXPECT_EQ(r.labeltsend, "Trimisi:  1.5 KB");
    EXPECT_EQ(r.currencyCaption, "€");
    EXPECT_DOUBLE_EQ(r.monthEuroSum, 3.4);
    EXPECT_DOUBLE_EQ(r.monthLeiSum, 500);
    // The result carries the count as it was read, 7; the store already holds the next one.
    EXPECT_EQ(r.runCounter, 7);
    EXPECT_EQ(store.startup("runed"), "8");
    // The browser's command alone: the URL goes after it when it is started.
    EXPECT_EQ(store.startup("explorerpath"), "firefox");
    EXPECT_EQ(r.monthChange, MonthChange::None);
    EXPECT_EQ(turnovers, 0);
}

TEST_F(ReginiLoad, ANewDayStartsTheDayTotalsAgain) {
    seed();
    store.setStartup("lastday", "13");
    const ReginiResult r = regini(store, now, assoc, {});
    EXPECT_TRUE(r.today.changed);
    EXPECT_EQ(r.today.todaySum, 0.0);
    EXPECT_EQ(r.today.todayTime, "00:00:00");
    EXPECT_EQ(store.startup("lastday"), "14");
    EXPECT_EQ(store.startup("totaltoday"), "0");
    EXPECT_EQ(store.startup("totaltimetoday"), "00:00:00");
    EXPECT_EQ(r.totsum, "0 lei");
}

TEST_F(ReginiLoad, OnlyTheDayOfTheMonthIsCompared) {
    seed();
    // The 14th of another month looks like the same day.
    const auto r = regini(store, LocalDateTime::fromDate(2027, 1, 14, 8, 0, 0), assoc, {});
    EXPECT_FALSE(r.today.changed);
}

TEST_F(ReginiLoad, BrowserFallsBackToHtm) {
    seed();
    // No program is set for html, so the lookup has to go on to htm. The quotes must survive the
    // removal of %u, because the path contains a space.
    assoc.setProgram("htm", "\"/opt/Text Web/lynx\" %u");
    regini(store, now, assoc, {});
    EXPECT_EQ(store.startup("explorerpath"), "\"/opt/Text Web/lynx\"");
}

TEST_F(ReginiLoad, AFirstRunNamesTheBillingMonthAndRunsItsSteps) {
    seed();
    // A count of 0 is what makes this a first run.
    store.setStartup("runed", "0");
    store.setStartup("theday", "26");
    std::vector<std::string> steps;
    ReginiSeams seams;
    seams.firstRunModem = [&] { steps.emplace_back("modem"); };
    seams.openManual = [&] { steps.emplace_back("manual"); };
    seams.startWithDesktop = [&] { steps.emplace_back("autostart"); };
    // The 14th is before the billing day 26: this month.
    regini(store, now, assoc, seams);
    EXPECT_EQ(store.startup("curentmonth"), "Decembrie");
    EXPECT_EQ(store.startup("readed 2.66"), "true");
    EXPECT_EQ(store.startup("readed 2.73"), "true");
    EXPECT_EQ(steps, (std::vector<std::string>{"modem", "manual", "autostart"}));
    EXPECT_EQ(store.startup("runed"), "1");

    // On or after a billing day past the 21st the month is already the next one.
    store.setStartup("runed", "0");
    // Day 27 is past billing day 26, so December moves on to January, across the year's end.
    regini(store, LocalDateTime::fromDate(2026, 12, 27), assoc, {});
    EXPECT_EQ(store.startup("curentmonth"), "Ianuarie");
}

}  // namespace
}  // namespace zelvori
