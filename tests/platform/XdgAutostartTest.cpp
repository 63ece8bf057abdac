/*
 * Checks the two halves of starting at login: that desktopExecArgument writes arguments which
 * DesktopEntry reads back unchanged, and that XdgAutostart creates, reports and removes its
 * .desktop file. The first test works on text in memory alone. The second writes below a temporary
 * configuration home and reads the file back twice, once through DesktopEntry and once line by
 * line.
 */
#include "platform/XdgAutostart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/DesktopEntry.h"

namespace zelvori {
namespace {

// Each argument, written into an Exec line, is read back as itself.
TEST(XdgAutostartTest, AnExecLineGivesBackEveryArgumentWhole) {
    // The samples carry a space, quotes, a dollar sign, backquotes, a backslash, a percent sign
    // and shell punctuation, characters that an Exec line does not take literally unless they are
    // quoted or escaped.
    for (const std::string arg : {"/opt/ZELVO/Zelvori", "/home/ana/ZELVO dir/Zelvori", "/a\"b\"/c",
                                  "/a$b`c`\\d", "/x/50%/y", "/t/it's;(x)|&*?#~<>"}) {
        const std::string text =
            "[Desktop Entry]\nType=Application\nName=Z\nExec=" + desktopExecArgument(arg) + " " +
            desktopExecArgument("start") + "\n";
        const auto entry = DesktopEntry::parse(text);
        ASSERT_TRUE(entry) << text;
        const auto words = entry->command();
        ASSERT_TRUE(words) << text;
        // The trailing argument shows that the quoting of the first one ends in the right place; a
        // lost closing quote would pull start into the same word.
        EXPECT_EQ(*words, (std::vector<std::string>{arg, "start"})) << text;
    }
    EXPECT_EQ(desktopExecArgument("/opt/z/Zelvori"), "/opt/z/Zelvori");
    EXPECT_EQ(desktopExecArgument("/opt/a b"), "\"/opt/a b\"");
}

TEST(XdgAutostartTest, TheEntryComesAndGoes) {
    test::TempConfigHome home;
    const XdgAutostart autostart("zelvori");
    EXPECT_EQ(autostart.entryFile(), home.path() / "config" / "autostart" / "zelvori.desktop");
    EXPECT_FALSE(autostart.enabled());
    ASSERT_TRUE(autostart.enable("/opt/ZELVO/Zelvori", {"start"}, "Zelvori"));
    EXPECT_TRUE(autostart.enabled());
    const auto entry = DesktopEntry::load(autostart.entryFile());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "Zelvori");
    EXPECT_EQ(*entry->command(), (std::vector<std::string>{"/opt/ZELVO/Zelvori", "start"}));
    // The installed icon, and no start at login once the program is removed.
    std::ifstream in(autostart.entryFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TryExec=/opt/ZELVO/Zelvori"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Icon=zelvori"), lines.end());
    EXPECT_TRUE(autostart.disable());
    EXPECT_FALSE(autostart.enabled());
    EXPECT_TRUE(autostart.disable());  // nothing left to remove
}

}  // namespace
}  // namespace zelvori
