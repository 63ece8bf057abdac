/*
 * Checks how a file extension becomes a MIME type, the type a default .desktop file, and that file
 * a command to run, followed by the folder lists taken from the XDG environment variables. The
 * fixture lays out configuration, user data and system data folders in a temporary root, so the
 * lookups do not depend on the desktop of the machine. The environment test calls free functions
 * instead and changes the variables of this process, which EnvOverride restores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TempDir.h"
#include "common/CommandLine.h"
#include "extras/ProgramLookup.h"
#include "platform/XdgDirs.h"
#include "platform/XdgFileTypeAssociations.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

class Xdg : public ::testing::Test {
protected:
    test::TempDir root;
    fs::path config() { return root.path() / "config"; }
    fs::path userData() { return root.path() / "user"; }
    fs::path sysData() { return root.path() / "sys"; }
    void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Each call builds a new object, so a test that has just rewritten mimeapps.list gets an
    // answer based on the new text.
    XdgFileTypeAssociations assoc() {
        return XdgFileTypeAssociations({config()}, {userData(), sysData()});
    }

    void SetUp() override {
        // Lines read weight:type:pattern. Two types claim *.html, with weights 80 and 50, so
        // text/html has to win over application/xhtml+xml.
        write(sysData() / "mime" / "globs2",
              "# comment\n50:application/pdf:*.pdf\n80:text/html:*.html\n"
              "50:application/xhtml+xml:*.html\n50:text/html:*.htm\n");
        // The second Exec belongs to an action, not to the program itself: the lookup for pdf
        // expects plain evince, without -w.
        write(
            sysData() / "applications" / "evince.desktop",
            "[Desktop Entry]\nName=Evince\nExec=evince %U\n[Desktop Action New]\nExec=evince -w\n");
        write(sysData() / "applications" / "okular.desktop", "[Desktop Entry]\nExec=okular %f\n");
        // No gone.desktop is written, so the first name in this list has to be passed over in
        // favour of evince.desktop.
        write(sysData() / "applications" / "mimeinfo.cache",
              "[MIME Cache]\napplication/pdf=gone.desktop;evince.desktop;okular.desktop;\n");
    }
};

TEST_F(Xdg, TheTypeComesFromTheHeaviestGlob) {
    auto a = assoc();
    EXPECT_EQ(a.mimeTypeForExtension("PDF"), "application/pdf");
    EXPECT_EQ(a.mimeTypeForExtension("html"), "text/html");
    EXPECT_EQ(a.mimeTypeForExtension("htm"), "text/html");
    EXPECT_EQ(a.mimeTypeForExtension("zzzunknown"), "");
    EXPECT_EQ(a.mimeTypeForExtension(""), "");
}

TEST_F(Xdg, TheCacheGivesTheFirstInstalledProgram) {
    auto a = assoc();
    EXPECT_EQ(a.defaultApplication("application/pdf"), "evince.desktop");
    EXPECT_EQ(a.defaultApplication("text/html"), "");
    EXPECT_EQ(a.defaultApplication("text/html; rm -rf ~"), "");
    EXPECT_EQ(a.applicationDirs(),
              (std::vector<fs::path>{userData() / "applications", sysData() / "applications"}));
    EXPECT_EQ(programForExtension(a, "pdf"), "evince");
    EXPECT_EQ(programForExtension(a, "html"), "");
    EXPECT_EQ(programForExtension(a, "xyz"), "");
}

TEST_F(Xdg, TheUsersDefaultComesFirst) {
    write(config() / "mimeapps.list",
          "[Added Associations]\napplication/pdf=evince.desktop;\n"
          "[Default Applications]\napplication/pdf=okular.desktop\n");
    // Being listed under Added Associations does not make evince the default; the Default
    // Applications group decides.
    EXPECT_EQ(assoc().defaultApplication("application/pdf"), "okular.desktop");
    // A desktop file name with a folder in it is never followed.
    write(config() / "mimeapps.list", "[Default Applications]\napplication/pdf=../../x.desktop\n");
    EXPECT_EQ(assoc().defaultApplication("application/pdf"), "evince.desktop");
}

TEST_F(Xdg, TheBrowserIsTheHtmlDefaultWithoutItsFieldCodes) {
    write(userData() / "applications" / "test-browser.desktop",
          "[Desktop Entry]\nType=Application\nName=Test\n"
          "Exec=\"/opt/Test Browser/br\" --new-window %u\nMimeType=text/html;\n");
    write(config() / "mimeapps.list", "[Default Applications]\ntext/html=test-browser.desktop\n");
    auto a = assoc();
    EXPECT_EQ(a.defaultApplication("text/html"), "test-browser.desktop");
    // Splitting the command again shows that the space in the path survived and that %u was
    // dropped.
    EXPECT_EQ(commandline::split(browserCommand(a)), (V{"/opt/Test Browser/br", "--new-window"}));
}

// Sets environment variables for the life of the object, then puts them back.
class EnvOverride {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change because the pointer from getenv may not
        // outlive a setenv or unsetenv. Whether it existed is kept apart, since an unset variable
        // and an empty one are restored differently.
        saved_.push_back({name, old != nullptr, old ? old : ""});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        // Undone from the last change to the first, because a name may be set twice: XDG_DATA_HOME
        // is saved as its original value and then as /d/home, and the original must be written
        // last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST(XdgDirs, TheEnvironmentWithItsDefaultsAndOnlyAbsoluteFolders) {
    EnvOverride env;
    env.set("XDG_DATA_HOME", "/d/home");
    env.set("XDG_DATA_DIRS", "/d/one:relative:/d/two");
    env.set("XDG_CONFIG_HOME", "/c/home");
    env.set("XDG_CONFIG_DIRS", nullptr);
    EXPECT_EQ(xdgDataDirs(), (std::vector<fs::path>{"/d/home", "/d/one", "/d/two"}));
    EXPECT_EQ(xdgApplicationDirs(),
              (std::vector<fs::path>{"/d/home/applications", "/d/one/applications",
                                     "/d/two/applications"}));
    EXPECT_EQ(xdgConfigDirs(), (std::vector<fs::path>{"/c/home", "/etc/xdg"}));
    env.set("XDG_DATA_HOME", "relative");
    env.set("XDG_DATA_DIRS", nullptr);
    env.set("HOME", "/h");
    // A relative XDG_DATA_HOME counts as unset, so the folder is derived from HOME, giving
    // /h/.local/share.
    EXPECT_EQ(xdgDataDirs(),
              (std::vector<fs::path>{"/h/.local/share", "/usr/local/share", "/usr/share"}));
}

}  // namespace
}  // namespace zelvori
