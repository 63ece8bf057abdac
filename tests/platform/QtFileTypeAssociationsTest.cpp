/*
 * Checks how file types and their default programs are found, on desktop files the test writes
 * itself. A sandbox redirects the XDG variables first, then the entry and the list of defaults are
 * written, and only then is the lookup asked. Its answers go on to the browser command.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "extras/CommandLine.h"
#include "extras/ProgramLookup.h"
#include "platform/qt/QtFileTypeAssociations.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

// Points the user's XDG data and config folders at a temporary folder and leaves no
// desktop named, so that xdg-mime answers from the files alone.
class XdgSandbox {
public:
    XdgSandbox() {
        for (const char* v :
             {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP",
              "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            // Only variables that were set are saved, so the others are known to have been absent.
            if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
            unsetenv(v);
        }
        fs::create_directories(data() / "applications");
        setenv("XDG_DATA_HOME", data().c_str(), 1);
        // The system folder stays for the MIME database; the sandbox's own
        // mimeapps.list outranks anything the system says.
        setenv("XDG_DATA_DIRS", "/usr/share", 1);
        // Names a folder that is not created, so no system-wide list of defaults is read.
        setenv("XDG_CONFIG_DIRS", (home_.path() / "none").c_str(), 1);
    }
    ~XdgSandbox() {
        // Removed before restoring: a variable absent at the start has no saved entry and would
        // otherwise stay set.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
        unsetenv("XDG_CONFIG_DIRS");
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    fs::path data() const { return home_.path() / "data"; }
    fs::path config() const { return home_.path() / "config"; }

private:
    // Built before the constructor body runs and destroyed after the destructor body, so the
    // folders exist throughout.
    test::TempConfigHome home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(QtFileTypeAssociations, FindsTheDefaultBrowserOfTheDesktopFiles) {
    XdgSandbox xdg;
    std::ofstream(xdg.data() / "applications" / "test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test\n"
           "Exec=\"/opt/Test Browser/br\" --new-window %u\nMimeType=text/html;\n";
    fs::create_directories(xdg.config());
    std::ofstream(xdg.config() / "mimeapps.list")
        << "[Default Applications]\ntext/html=test-browser.desktop\n";
    QtFileTypeAssociations assoc;
    EXPECT_EQ(assoc.mimeTypeForExtension("html"), "text/html");
    EXPECT_EQ(assoc.mimeTypeForExtension("htm"), "text/html");
    EXPECT_EQ(assoc.mimeTypeForExtension("zzzunknown"), "");
    EXPECT_EQ(assoc.defaultApplication("text/html"), "test-browser.desktop");
    EXPECT_EQ(assoc.defaultApplication("application/x-nothing-here"), "");
    // A type with shell characters in it gives no program.
    EXPECT_EQ(assoc.defaultApplication("text/html; rm -rf ~"), "");
    // The quoted path with a blank stays one word, and the %u placeholder is gone from the
    // command.
    EXPECT_EQ(commandline::split(browserCommand(assoc)),
              (std::vector<std::string>{"/opt/Test Browser/br", "--new-window"}));
}

}  // namespace
}  // namespace zelvori
