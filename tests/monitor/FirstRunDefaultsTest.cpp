#include <gtest/gtest.h>

#include <set>

#include "TempDir.h"
#include "monitor/FirstRunDefaults.h"

namespace zelvori {
namespace {

// The clock is fixed so that the rows derived from it have exact expected texts; single-digit
// hours and seconds (9 and 5) show the zero padding in "09:30:05".
FirstRunContext context() {
    FirstRunContext c;
    c.programFolder = "/opt/Zelvori";
    c.now = LocalDateTime::fromDate(2026, 12, 14, 9, 30, 5);
    c.browserCommand = "firefox %u";
    return c;
}

TEST(FirstRunDefaults, TheTableIsCompleteAndInOrder) {
    const auto rows = firstRunDefaults(context());
    ASSERT_EQ(rows.size(), 65u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].order, static_cast<int>(i) + 1);
        EXPECT_TRUE(
            seen.insert(std::string(rows[i].section) + "/" + std::string(rows[i].key)).second)
            << rows[i].key;
    }
    EXPECT_EQ(rows[0].value, "/opt/Zelvori/connect.wav");
    EXPECT_EQ(rows[4].value, "14.12.2026 09:30:05");
    EXPECT_EQ(rows[6].value, "0");
    // Day, month name and year are separate rows, all cut from the same 14 December 2026. The
    // index is one below the row's order, so this is the row of order 13.
    EXPECT_EQ(rows[12].value, "14");
    EXPECT_FALSE(rows[29].value.has_value());  // the billing day is asked for
    EXPECT_EQ(rows[33].value, "Decembrie");
    EXPECT_EQ(rows[44].value, "False");  // "audio" as it always was: reads as off
    EXPECT_EQ(rows[51].value, "2026");
    EXPECT_EQ(rows[62].value, "firefox %u");
}

class FirstRunStore : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: home has to exist before reg opens
    // the default registry, and store refers to *reg.
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(FirstRunStore, WritesMissingKeysAndAsksForTheBillingDay) {
    const auto commits = reg->commits();
    const auto ask = applyFirstRunDefaults(store, context());
    // The 64 values in one commit: one wait for the disk.
    EXPECT_EQ(reg->commits().now, commits.now + 1);
    EXPECT_EQ(ask, (std::vector<std::string>{"theday"}));
    EXPECT_EQ(store.get("Startup", "dolar"), "5");  // lei of today, not the old leu
    EXPECT_EQ(store.get("CurentConexion", "StopTime"), "14.12.2026 09:30:05");
    EXPECT_EQ(store.get("Startup", "runed"), "0");
    EXPECT_EQ(store.list("Startup").size(), 58u);
    EXPECT_EQ(store.list("CurentConexion").size(), 6u);
    EXPECT_FALSE(store.flag("Startup", "audio"));
}

TEST_F(FirstRunStore, AStoreThatLostKeysGetsTheirDefaultsAndKeepsTheRest) {
    // "runed", "showtotal" and "dolar" get values other than their defaults (0, true and 41000),
    // so a row wrongly rewritten would show.
    store.set("Startup", "runed", "12");
    store.set("Startup", "readed 2.73", "true");
    store.set("Startup", "showtotal", "false");
    store.set("Startup", "dolar", "39000");
    const auto commits = reg->commits();
    restoreMissingDefaults(store, context());
    EXPECT_EQ(reg->commits().now, commits.now + 1);
    // What was there stays, the rows written at every first run too.
    EXPECT_EQ(store.get("Startup", "runed"), "12");
    EXPECT_EQ(store.get("Startup", "showtotal"), "false");
    EXPECT_EQ(store.get("Startup", "dolar"), "39000");
    // What the program needs is there: the billing month, the open-session marker.
    EXPECT_EQ(store.get("Startup", "curentmonth"), "Decembrie");
    EXPECT_EQ(store.get("Startup", "curyear"), "2026");
    EXPECT_EQ(store.get("Startup", "oprit"), "true");
    EXPECT_EQ(store.get("Startup", "totaltime"), "0:00:00");
    // No question on an ordinary start: the billing day stays missing.
    EXPECT_FALSE(store.has("Startup", "theday"));
}

TEST_F(FirstRunStore, KeepsPresentValuesButRewritesTheAlwaysRows) {
    store.set("Startup", "tiptemporizare", "bani");
    store.set("Startup", "niv transparenta", "180");
    store.set("Startup", "runed", "12");
    store.set("Startup", "showtotal", "false");
    store.set("Startup", "last update", "9");
    store.set("Startup", "theday", "5");
    // Repeated runs must end in the same state. "theday" is already stored, so no run asks for it
    // again.
    for (int run = 0; run < 3; ++run) {
        const auto ask = applyFirstRunDefaults(store, context());
        EXPECT_TRUE(ask.empty());
    }
    EXPECT_EQ(store.get("Startup", "tiptemporizare"), "bani");
    EXPECT_EQ(store.get("Startup", "niv transparenta"), "180");
    EXPECT_EQ(store.get("Startup", "theday"), "5");
    EXPECT_EQ(store.get("Startup", "runed"), "0");
    EXPECT_EQ(store.get("Startup", "showtotal"), "true");
    EXPECT_EQ(store.get("Startup", "last update"), "7");
    EXPECT_EQ(store.get("Startup", "readed 2.73"), "true");
}

TEST_F(FirstRunStore, DeletingStartupWritesTheDefaultsAgain) {
    applyFirstRunDefaults(store, context());
    store.set("Startup", "theday", "5");
    store.set("Startup", "dolar", "39000");
    ASSERT_TRUE(store.removeSection("Startup"));
    EXPECT_EQ(store.get("Startup", "dolar"), "");
    const auto ask = applyFirstRunDefaults(store, context());
    EXPECT_EQ(ask, (std::vector<std::string>{"theday"}));
    EXPECT_EQ(store.get("Startup", "dolar"), "5");  // lei of today, not the old leu
    // Records of the session section were not touched by the delete.
    EXPECT_EQ(store.get("CurentConexion", "StopTime"), "14.12.2026 09:30:05");
}

}  // namespace
}  // namespace zelvori
