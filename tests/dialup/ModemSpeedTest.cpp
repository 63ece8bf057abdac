/*
 * Checks that the modem speed setting replaces the modem's init command in the registry and that
 * turning it off restores the command saved beforehand. The backup has to be taken before the
 * first change, or the original command would be lost.
 */
#include "dialup/ModemSpeed.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/RegistryAccess.h"
#include "platform/ras/ModemKeys.h"

namespace zelvori {
namespace {

class ModemSpeedTest : public ::testing::Test {
protected:
    ModemSpeedTest() {
        // The simulated modem as linesim registers it, in every control set.
        for (const auto classKey : ras::kModemClassKeys) {
            SaveSettingString(*reg, RegRoot::HKEY_LOCAL_MACHINE, key(classKey), "UserInit", "&F1");
        }
    }
    static std::string key(std::string_view classKey) {
        return std::string(classKey) + "\\" + std::string(ras::kModemSubkey);
    }
    // The value was written as "UserInit" and is read as "userinit", so these tests rely on names
    // being found regardless of case.
    std::string userinit(std::string_view classKey) const {
        return ReadRegistryString(*reg, RegRoot::HKEY_LOCAL_MACHINE, key(classKey), "userinit");
    }

    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(ModemSpeedTest, TheFirstRunKeepsTheModemsCommandAndTheTweakPutsItBack) {
    saveModemInitBackup(store);
    EXPECT_EQ(store.startup("backup"), "&F1");
    setModemSpeed(store, true);
    EXPECT_EQ(store.startup("modemspeed"), "true");
    // The current control set and the two numbered ones, as on XP.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(userinit(ras::kModemClassKeys[i]), "S11=19") << i;
    setModemSpeed(store, false);
    EXPECT_EQ(store.startup("modemspeed"), "false");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(userinit(ras::kModemClassKeys[i]), "&F1") << i;
    // The number of keys the tweak covers, matching the three checked in the loops.
    EXPECT_EQ(modemTweakKeys(*reg).size(), 3u);
}

}  // namespace
}  // namespace zelvori
