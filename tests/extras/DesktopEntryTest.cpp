/*
 * Checks how a .desktop file is parsed, how its Exec line becomes an argument vector and how an id
 * is found in a list of folders. command() gives the vector without a file and commandFor() puts
 * one file into it. Escapes of the value are resolved first, then the quotes are split into words.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "platform/DesktopEntry.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The two markers tell a text that has no usable entry from an entry whose Exec yields no command.
Words commandOf(const std::string& exec, const fs::path& file = "/apps/x.desktop") {
    const auto e = DesktopEntry::parse("[Desktop Entry]\nName=Web\nExec=" + exec + "\n", file);
    if (!e) return {"<no entry>"};
    const auto c = e->command();
    return c ? *c : Words{"<no command>"};
}

TEST(DesktopEntry, FieldCodesForFilesAndUrlsAreDropped) {
    EXPECT_EQ(commandOf("/usr/lib/firefox-esr/firefox-esr %u"),
              (Words{"/usr/lib/firefox-esr/firefox-esr"}));
    EXPECT_EQ(commandOf("chromium %U --flag"), (Words{"chromium", "--flag"}));
    // A word that is only a dropped code disappears entirely, whereas in --url=%u below only the
    // code goes and the word stays.
    EXPECT_EQ(commandOf("viewer %f %F %i %d %D %n %N %v %m"), (Words{"viewer"}));
    EXPECT_EQ(commandOf("\"/opt/My Browser/br\" --name=%c --from %k 100%%"),
              (Words{"/opt/My Browser/br", "--name=Web", "--from", "/apps/x.desktop", "100%"}));
    EXPECT_EQ(commandOf("br --url=%u"), (Words{"br", "--url="}));
    // The value's own escapes come first: \s is a blank, \\\\ one backslash for the quotes.
    EXPECT_EQ(commandOf("\"/opt/a\\sb/br\" \"x\\\\\\\\y\""), (Words{"/opt/a b/br", "x\\y"}));
    // With its only word dropped there is no program left to run, so there is no command.
    EXPECT_EQ(commandOf("%u"), (Words{"<no command>"}));
    EXPECT_EQ(commandOf("\"unclosed %u"), (Words{"<no command>"}));
}

// The entry has neither a name nor a path, so %c and %k have nothing to give and vanish. Failed
// parsing and an unusable Exec both come back as an empty vector.
std::vector<std::string> desktopExecArguments(std::string_view exec, const std::string& file) {
    const auto e = DesktopEntry::parse("[Desktop Entry]\nExec=" + std::string(exec) + "\n");
    if (!e) return {};
    return e->commandFor(file).value_or(std::vector<std::string>{});
}

TEST(DesktopEntry, ExecLinesBecomeArgumentVectorsWithTheFileAsOneArgument) {
    const std::string file = "/home/u/Zelvori/Facturi/Mai 2005";
    const struct {
        const char* exec;
        Words args;
    } cases[] = {
        {"gedit %U", {"gedit", file}},
        {"mousepad %F", {"mousepad", file}},
        {"kate -b %u", {"kate", "-b", file}},
        {"okular %f --page 1", {"okular", file, "--page", "1"}},
        {"xed", {"xed", file}},  // no field code: the file goes last
        {"\"/opt/My Editor/ed\" --new %f", {"/opt/My Editor/ed", "--new", file}},
        {"\"/opt/My Reader/reader\" --open=%f", {"/opt/My Reader/reader", "--open=" + file}},
        {"ed --icon %i --name %c %k %f", {"ed", "--icon", "--name", file}},
        {"ed %f %u --again=%f", {"ed", file, "--again="}},  // the file goes in once
        {"ed 100%% %f", {"ed", "100%", file}},
        {"calc 100%% %F", {"calc", "100%", file}},
        {"ed \"a \\\"q\\\" b\" %f", {"ed", "a \"q\" b", file}},
        {"ed\\sx %f", {"ed", "x", file}},
        {"\"unterminated %f", {}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopExecArguments(c.exec, file), c.args) << c.exec;
}

TEST(DesktopEntry, AFileNameThatLooksLikeShellIsStillOneArgument) {
    const std::string evil = "/tmp/Mai 2005; rm -rf ~ $(reboot) `id` \"q\"";
    // The file name is put in after the line has been split, so its blanks, quotes and semicolons
    // are never read as syntax.
    EXPECT_EQ(desktopExecArguments("gedit %U", evil), (Words{"gedit", evil}));
    EXPECT_EQ(desktopExecArguments("reader --file=%f", evil), (Words{"reader", "--file=" + evil}));
}

TEST(DesktopEntry, OnlyTheMainGroupCounts) {
    const auto e = DesktopEntry::parse(
        "# comment\n[Desktop Action new]\nExec=wrong --new\n[Desktop Entry]\nName[ro]=Navigator\n"
        "Name=Browser\nExec=right %u\nExec=second\n");
    ASSERT_TRUE(e);
    // The name with a language tag comes first in the text but must not be taken, and of two Exec
    // lines the first wins.
    EXPECT_EQ(e->name(), "Browser");
    EXPECT_EQ(e->exec(), "right %u");
    EXPECT_FALSE(e->terminal());
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Action x]\nExec=a\n"));
    EXPECT_FALSE(DesktopEntry::parse("garbage\0\xff\n=\n[", {}));
    EXPECT_FALSE(DesktopEntry::parse(""));
    // Line ends of \r\n must not leave a \r in the values; otherwise "true" would not match.
    const auto vim = DesktopEntry::parse("[Desktop Entry]\r\nExec=vim %F\r\nTerminal=true\r\n");
    ASSERT_TRUE(vim);
    EXPECT_EQ(vim->exec(), "vim %F");
    EXPECT_TRUE(vim->terminal());
}

TEST(DesktopEntry, FindsAnIdInTheFirstFolderThatHoldsIt) {
    test::TempDir d;
    const fs::path home = d.path() / "home", sys = d.path() / "sys";
    fs::create_directories(home);
    fs::create_directories(sys / "kde4");
    std::ofstream(sys / "br.desktop") << "[Desktop Entry]\nExec=sys\n";
    std::ofstream(home / "br.desktop") << "[Desktop Entry]\nExec=home\n";
    std::ofstream(sys / "kde4" / "konq.desktop") << "[Desktop Entry]\nExec=konq\n";
    EXPECT_EQ(DesktopEntry::find("br.desktop", {home, sys}), home / "br.desktop");
    // A dash in an id can stand for a folder: kde4-konq.desktop is found as kde4/konq.desktop.
    EXPECT_EQ(DesktopEntry::find("kde4-konq.desktop", {home, sys}), sys / "kde4" / "konq.desktop");
    EXPECT_FALSE(DesktopEntry::find("none.desktop", {home, sys}));
    // The path would lead to an existing file outside the given folder, so an id must not climb
    // out of it.
    EXPECT_FALSE(DesktopEntry::find("../sys/br.desktop", {home}));
    EXPECT_FALSE(DesktopEntry::find("", {home}));
}

}  // namespace
}  // namespace zelvori
