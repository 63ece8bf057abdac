/*
 * Checks where a user's files go: beside the programs, or in a data folder of his own when a
 * marker file lies next to them. One test walks through markers and environment values, the other
 * makes the folders on disk. The environment belongs to the whole process, so each change is
 * undone by a scoped object.
 */
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "TempDir.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) an environment variable for the life of
// the object.
class EnvValue {
public:
    EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied to a string at once, since the pointer from getenv may not survive the next
        // setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvValue() { set(old_); }
    // A copy would put the old value back a second time, at the wrong moment.
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    void set(const std::optional<std::string>& v) {
        if (v) {
            setenv(name_, v->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty means the variable was not set, and the destructor then removes it.
    std::optional<std::string> old_;
};

TEST(ProgramFoldersTest, TheMarkerBesideTheProgramsSendsTheUsersFilesToHisDataFolder) {
    test::TempDir dir;
    const fs::path installed = dir.path() / "lib" / "zelvori";
    const fs::path home = dir.path() / "home";
    fs::create_directories(installed);
    struct Case {
        bool marker;
        std::optional<std::string> dataHome;
        fs::path user;
    };
    // Without the marker XDG_DATA_HOME is ignored. With it, an absolute path is used and a
    // relative one gives way to .local/share under HOME.
    const Case cases[] = {
        {false, (dir.path() / "data").string(), installed},  // the build folder
        {true, (dir.path() / "data").string(), dir.path() / "data" / "Zelvori"},
        {true, std::nullopt, home / ".local" / "share" / "Zelvori"},
        {true, "", home / ".local" / "share" / "Zelvori"},
        {true, "relative/data", home / ".local" / "share" / "Zelvori"},  // not allowed
    };
    const EnvValue homeVar("HOME", home.string());
    for (const Case& c : cases) {
        if (c.marker) {
            std::ofstream(installed / std::string(kPerUserMarkerFile)) << "x";
        } else {
            // The folder is shared by the cases, so a marker left by an earlier one must go.
            fs::remove(installed / std::string(kPerUserMarkerFile));
        }
        const EnvValue data("XDG_DATA_HOME", c.dataHome);
        const ProgramFolders f = programFolders(installed);
        EXPECT_EQ(f.installed, installed);
        EXPECT_EQ(f.user, c.user) << c.marker << " " << c.dataHome.value_or("(unset)");
        EXPECT_EQ(f.shared(), !c.marker);
    }
}

TEST(ProgramFoldersTest, TheFirstStartMakesTheUsersFolders) {
    test::TempDir dir;
    const ProgramFolders f(dir.path() / "installed", dir.path() / "data" / "Zelvori");
    std::string error;
    ASSERT_TRUE(makeUserFolder(f, error)) << error;
    EXPECT_TRUE(fs::is_directory(f.user / "Facturi"));
    EXPECT_TRUE(fs::is_directory(f.user / "Tarife"));
    // Only the user's side is made; the programs' folder is left to the installation.
    EXPECT_FALSE(fs::exists(f.installed));
    // A file where the folder should be is told, not passed over.
    std::ofstream(dir.path() / "blocked") << "x";
    EXPECT_FALSE(makeUserFolder(ProgramFolders(f.installed, dir.path() / "blocked"), error));
    EXPECT_NE(error.find((dir.path() / "blocked").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace zelvori
