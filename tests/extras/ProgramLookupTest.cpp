/*
 * Checks how a file extension is turned into the command of its default program. The lookup goes
 * from extension to media type, from type to a desktop file name, and from that file's Exec line
 * to a command text; a break in this chain gives empty text. The fake associations answer the
 * first two steps from maps, while the desktop files are real ones in a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FakeFileTypeAssociations.h"
#include "TempDir.h"
#include "common/CommandLine.h"
#include "extras/ProgramLookup.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

class ProgramLookupTest : public ::testing::Test {
protected:
    ProgramLookupTest() {
        fs::create_directories(apps);
        assoc.dirs = {apps};
        assoc.types = {{"html", "text/html"}, {"htm", "text/html"}, {"pdf", "application/pdf"}};
    }
    void desktopFile(const std::string& id, const std::string& exec) {
        std::ofstream(apps / id) << "[Desktop Entry]\nType=Application\nName=X\nExec=" << exec
                                 << "\n";
    }
    test::TempDir d;
    fs::path apps = d.path() / "applications";
    test::FakeFileTypeAssociations assoc;
};

TEST_F(ProgramLookupTest, ExtensionToTypeToApplicationToCommand) {
    desktopFile("my-browser.desktop", "\"/opt/My Browser/br\" --new-window %u");
    assoc.defaults = {{"text/html", "my-browser.desktop"}};
    const std::string cmd = programForExtension(assoc, "html");
    // The result is command text and not a bare path, so it has to be quoted in a way that split()
    // turns the path with its blank back into one argument. The %u placeholder is gone.
    EXPECT_EQ(commandline::split(cmd),
              (std::vector<std::string>{"/opt/My Browser/br", "--new-window"}));
    EXPECT_EQ(assoc.askedExtensions, (std::vector<std::string>{"html"}));
    EXPECT_EQ(assoc.askedTypes, (std::vector<std::string>{"text/html"}));
}

TEST_F(ProgramLookupTest, AnyMissingLinkGivesEmptyText) {
    desktopFile("viewer.desktop", "%f");  // names no program
    assoc.defaults = {{"text/html", "gone.desktop"}, {"application/pdf", "viewer.desktop"}};
    EXPECT_EQ(programForExtension(assoc, "xyz"), "");   // unknown type
    EXPECT_EQ(programForExtension(assoc, "html"), "");  // no such desktop file
    EXPECT_EQ(programForExtension(assoc, "pdf"), "");
    EXPECT_EQ(programForExtension(assoc, ""), "");
    assoc.defaults.clear();
    EXPECT_EQ(programForExtension(assoc, "html"), "");  // no default application
}

TEST_F(ProgramLookupTest, TheBrowserIsTheHtmlProgramElseTheHtmOne) {
    desktopFile("a.desktop", "firefox-esr %u");
    desktopFile("b.desktop", "epiphany %U");
    // The fixture gives htm the same type as html. A type of its own makes the two lookups end at
    // different programs, so the fallback can be seen.
    assoc.types["htm"] = "application/x-htm";
    assoc.defaults = {{"text/html", "a.desktop"}, {"application/x-htm", "b.desktop"}};
    EXPECT_EQ(browserCommand(assoc), "firefox-esr");
    assoc.defaults.erase("text/html");
    EXPECT_EQ(browserCommand(assoc), "epiphany");
}

}  // namespace
}  // namespace zelvori
