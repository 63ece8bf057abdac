/*
 * Checks how the text of a desktop entry becomes the command that opens a file. The text is parsed
 * first, which yields nothing without a [Desktop Entry] group; commandFor then splits the Exec
 * line into arguments and puts the file in place of its field code. The arguments stay a vector
 * throughout, so no shell ever splits the file name.
 */
#include <gtest/gtest.h>

#include "extras/DesktopEntry.h"

namespace zelvori {
namespace {

// A failed parse and a refused command both come back as an empty vector, so {} in the table below
// means that no command could be made.
std::vector<std::string> desktopExecArguments(std::string_view exec, const std::string& file) {
    const auto e = DesktopEntry::parse("[Desktop Entry]\nExec=" + std::string(exec) + "\n");
    if (!e) return {};
    return e->commandFor(file).value_or(std::vector<std::string>{});
}

using Args = std::vector<std::string>;

TEST(DesktopEntry, ExecLinesBecomeArgumentVectorsWithTheFileAsOneArgument) {
    const std::string file = "/home/u/Zelvori/Facturi/Mai 2005";
    // The file name holds a space, so a wrong split would show as an extra argument. %i, %c and %k
    // vanish without leaving an empty argument, %% becomes a single percent sign, and \s is turned
    // into a space before splitting, which is why ed\sx gives two arguments.
    const struct {
        const char* exec;
        Args args;
    } cases[] = {
        {"gedit %U", {"gedit", file}},
        {"mousepad %F", {"mousepad", file}},
        {"kate -b %u", {"kate", "-b", file}},
        {"xed", {"xed", file}},  // no field code: the file goes last
        {"\"/opt/My Editor/ed\" --new %f", {"/opt/My Editor/ed", "--new", file}},
        {"ed --icon %i --name %c %k %f", {"ed", "--icon", "--name", file}},
        {"ed 100%% %f", {"ed", "100%", file}},
        {"ed \"a \\\"q\\\" b\" %f", {"ed", "a \"q\" b", file}},
        {"ed\\sx %f", {"ed", "x", file}},
        {"\"unterminated %f", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopExecArguments(c.exec, file), c.args) << c.exec;
}

TEST(DesktopEntry, AFileNameThatLooksLikeShellIsStillOneArgument) {
    const std::string evil = "/tmp/Mai 2005; rm -rf ~ $(reboot) `id` \"q\"";
    EXPECT_EQ(desktopExecArguments("gedit %U", evil), (Args{"gedit", evil}));
}

TEST(DesktopEntry, ReadsExecAndTerminalOfTheDesktopEntryGroupOnly) {
    const auto e = DesktopEntry::parse(
        "# comment\n[Desktop Entry]\nName=Text Editor\nExec=gedit %U\nTerminal=false\n"
        "[Desktop Action new-window]\nExec=gedit --new-window\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->exec(), "gedit %U");
    EXPECT_FALSE(e->terminal());
    // CRLF line ends must not leave a carriage return on the values.
    const auto vim = DesktopEntry::parse("[Desktop Entry]\r\nExec=vim %F\r\nTerminal=true\r\n");
    ASSERT_TRUE(vim);
    EXPECT_EQ(vim->exec(), "vim %F");
    EXPECT_TRUE(vim->terminal());
    EXPECT_FALSE(DesktopEntry::parse("[Other]\nExec=x\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
}

}  // namespace
}  // namespace zelvori
