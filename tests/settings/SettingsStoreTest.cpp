/*
 * Exercises SettingsStore over the default registry, and the lookup of known keys that goes with
 * it. The fixture tests write through the store and read back through the store, the registry
 * functions or a second registry object, so they pin both the values and where they live. The last
 * test needs no store: it looks a key up with findKey and hands the result to checkEncoding.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/RegistryAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Declaration order matters: home is built before the registry is opened, and the store is
    // built on the open registry. Destruction runs the other way, so the registry outlives the
    // store.
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(SettingsStoreTest, SectionAndKeyNamesIgnoreCase) {
    ASSERT_TRUE(store.set("StartUp", "StopTime", "x"));
    EXPECT_EQ(store.get("startup", "stoptime"), "x");
    EXPECT_EQ(store.get("Startup", "STOPTIME"), "x");
    EXPECT_EQ(store.get("Startup", "other"), "");
    ASSERT_TRUE(store.set("Conturi", "Acasa", "$EasyNet.txt"));
    EXPECT_EQ(store.get("conturi", "acasa"), "$EasyNet.txt");
}

TEST_F(SettingsStoreTest, LivesAtTheApplicationKeyOfTheRegistry) {
    store.set("Startup", "dolar", "41000");
    EXPECT_EQ(
        ReadRegistryString(*reg, RegRoot::HKEY_CURRENT_USER,
                           "Software\\VB and VBA Program Settings\\Halvenic\\Startup", "dolar"),
        "41000");
    // The other direction: a value written straight to the registry path is read back through the
    // store.
    SaveSettingString(*reg, RegRoot::HKEY_CURRENT_USER,
                      "Software\\VB and VBA Program Settings\\Halvenic\\Startup", "runed", "3");
    EXPECT_EQ(store.startup("runed"), "3");
}

TEST_F(SettingsStoreTest, FlagsAreTrueOnlyWhenExactlyTrueExceptBooleans) {
    const struct {
        const char* text;
        bool asFlag;
        bool asBoolean;
    } cases[] = {
        {"true", true, true},    {"True", false, true}, {"TRUE", false, true},
        {"false", false, false}, {"", false, false},    {"1", false, true},
        {"0", false, false},     {"yes", false, false}, {" true", false, true},
    };
    // The same text goes to both readers: "True" is false as a flag and true as a boolean, and "
    // true" with its leading blank also passes just as a boolean.
    for (const auto& c : cases) {
        store.set("Startup", "audio", c.text);
        store.set("Startup", "cc", c.text);
        EXPECT_EQ(store.flag("Startup", "audio"), c.asFlag) << c.text;
        EXPECT_EQ(store.boolean("Startup", "cc"), c.asBoolean) << c.text;
    }
}

TEST_F(SettingsStoreTest, NumbersAreTheLeadingNumberOfTheText) {
    store.set("Startup", "dolar", "39500.5");
    EXPECT_DOUBLE_EQ(store.number("Startup", "dolar"), 39500.5);
    store.set("Startup", "dolar", "abc");
    EXPECT_DOUBLE_EQ(store.number("Startup", "dolar"), 0.0);
    EXPECT_DOUBLE_EQ(store.number("Startup", "missing"), 0.0);
    store.set("Startup", "theday", "15 of the month");
    EXPECT_DOUBLE_EQ(store.number("Startup", "theday"), 15.0);
}

TEST_F(SettingsStoreTest, ListAndRemoveSection) {
    store.set("Curs Dolar", "Mai 2005", "39000");
    store.set("Curs Dolar", "Iunie 2005", "39500");
    store.set("Startup", "all", "true");
    const auto rates = store.list("curs dolar");
    ASSERT_EQ(rates.size(), 2u);
    // The rates come back in the order written: "Mai 2005" stays ahead of "Iunie 2005", which
    // sorting by name would put first.
    EXPECT_EQ(rates[0], (std::pair<std::string, std::string>{"Mai 2005", "39000"}));
    EXPECT_TRUE(store.removeSection("CURS DOLAR"));
    EXPECT_TRUE(store.list("Curs Dolar").empty());
    EXPECT_EQ(store.get("Startup", "all"), "true");
}

TEST_F(SettingsStoreTest, AnotherProcessesWriteIsSeenAtTheNextRead) {
    auto second = Registry::openDefault().registry;
    SettingsStore other(*second);
    store.set("Startup", "ready", "false");
    EXPECT_EQ(other.get("Startup", "ready"), "false");
    other.set("Startup", "ready", "da");
    // Each side has its own Registry object, so a value kept in memory would show here: store
    // wrote "false" itself and must still read "da".
    EXPECT_EQ(store.get("Startup", "ready"), "da");
}

TEST(SettingsKeys, EncodingsCheckWhatAUserTypes) {
    const struct {
        const char* section;
        const char* key;
        const char* text;
        bool ok;
    } cases[] = {
        {"Startup", "audio", "true", true},
        {"Startup", "audio", "True", false},
        {"startup", "CC", "True", true},
        {"Startup", "dolar", "41000.5", true},
        {"Startup", "dolar", "4l000", false},
        {"Startup", "laora", "23:59", true},
        {"Startup", "laora", "24:00", false},
        {"Startup", "timpstop", "120:05:00", true},
        {"Startup", "timpstop", "1:5:00", false},
        {"Startup", "state", "lei", true},
        {"Startup", "state", "eur", false},
        {"Startup", "curentmonth", "Mai", true},
        {"Startup", "curentmonth", "May", false},
        {"CurentConexion", "starttime", "14.05.2005 10:00:00", true},
        {"CurentConexion", "StopTime", "x", false},
    };
    for (const auto& c : cases) {
        const auto info = findKey(c.section, c.key);
        ASSERT_TRUE(info.has_value()) << c.key;
        EXPECT_EQ(checkEncoding(*info, c.text).empty(), c.ok) << c.key << "=" << c.text;
    }
    // Keys are known per section: StopTime belongs to CurentConexion, not to Startup, although the
    // store itself accepts it there, as the first test shows.
    EXPECT_FALSE(findKey("Startup", "StopTime").has_value());
}

}  // namespace
}  // namespace zelvori
