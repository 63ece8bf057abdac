/*
 * Checks how the line is chosen: a usable word from the environment wins over the stored setting,
 * and Auto is what remains. One test drives chooseLine through a table, the other asks the
 * settings key directly which words it takes.
 */
#include "settings/LineChoice.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "settings/SettingsKeys.h"

namespace zelvori {
namespace {

TEST(LineChoice, TheEnvironmentBeforeTheSettingBeforeAuto) {
    test::TempConfigHome home;
    auto reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    const struct {
        const char* setting;  // null: not set
        const char* environment;
        LineKind kind;
        const char* from;
        bool warned;
    } cases[] = {
        {nullptr, nullptr, LineKind::Auto, "default", false},
        {"linesim", nullptr, LineKind::LineSim, "setting", false},
        {"NetworkManager", nullptr, LineKind::NetworkManager, "setting", false},
        {"linesim", "networkmanager", LineKind::NetworkManager, "ZELVORI_LINE", false},
        {"networkmanager", "auto", LineKind::Auto, "ZELVORI_LINE", false},
        {"networkmanager", "", LineKind::NetworkManager, "setting", false},
        {"linesim", "modem", LineKind::LineSim, "setting", true},
        {"ppp", nullptr, LineKind::Auto, "default", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + " / " +
                     (c.environment ? c.environment : "-"));
        // The cases share one store, so a case without a setting writes an empty string to clear
        // what the case before it left.
        store.set(SettingsStore::kStartup, "line", c.setting ? c.setting : "");
        const LineChoice choice = chooseLine(store, c.environment);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.from, c.from);
        // An unknown word is passed over with a warning: "modem" in the environment over the
        // setting "linesim" gives LineSim from "setting".
        EXPECT_EQ(!choice.warning.empty(), c.warned) << choice.warning;
    }
}

TEST(LineChoice, TheSettingTakesOnlyTheLinesThereAre) {
    const auto key = findKey("Startup", "line");
    ASSERT_TRUE(key.has_value());
    for (const char* good : {"auto", "linesim", "networkmanager"}) {
        EXPECT_EQ(checkEncoding(*key, good), "") << good;
    }
    EXPECT_NE(checkEncoding(*key, "modem"), "");
}

}  // namespace
}  // namespace zelvori
