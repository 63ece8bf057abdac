/*
 * Checks the way from a file's extension to a running program, one stage at a time.
 * XdgFileTypeLookup turns an extension into a MIME type and that into a desktop file's Exec line,
 * execArgv turns such a line and a file path into an argument list, and SpawnProgramStarter runs
 * an argument list in a given folder. The lookup tests build their own small set of XDG folders
 * for each case.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "platform/ExecLine.h"
#include "platform/SpawnProgramStarter.h"
#include "platform/XdgFileTypeLookup.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// The path holds a space so that a wrong split shows as an extra argument. A line without a file
// code gets the path appended, %i, %c and %k vanish, and a blank line gives no arguments.
TEST(ExecLine, FieldCodesAndQuoting) {
    const struct {
        const char* line;
        V argv;
    } cases[] = {
        {"evince %U", {"evince", "/m/a b.pdf"}},
        {"okular %f --page 1", {"okular", "/m/a b.pdf", "--page", "1"}},
        {"xpdf", {"xpdf", "/m/a b.pdf"}},
        {"\"/opt/My Reader/reader\" --open=%f", {"/opt/My Reader/reader", "--open=/m/a b.pdf"}},
        {"viewer %i %c %k %u", {"viewer", "/m/a b.pdf"}},
        {"calc 100%% %F", {"calc", "100%", "/m/a b.pdf"}},
        {"app \"quote \\\" inside\" %u", {"app", "quote \" inside", "/m/a b.pdf"}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(execArgv(c.line, "/m/a b.pdf"), c.argv) << c.line;
}

TEST(ExecLine, ShellCharactersInTheFileStayOneArgument) {
    EXPECT_EQ(execArgv("reader %f", "/tmp/$(rm -rf ~);x.pdf"),
              (V{"reader", "/tmp/$(rm -rf ~);x.pdf"}));
}

class Xdg : public ::testing::Test {
protected:
    test::TempDir root;
    fs::path config() { return root.path() / "config"; }
    fs::path userData() { return root.path() / "user"; }
    fs::path sysData() { return root.path() / "sys"; }
    // The folders come first because ofstream does not create them. The temporary stream closes at
    // the end of its statement, so the text is written out before a lookup is built, and a second
    // write replaces the first.
    void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    XdgFileTypeLookup lookup() { return XdgFileTypeLookup({config()}, {userData(), sysData()}); }

    void SetUp() override {
        write(sysData() / "mime" / "globs2",
              "# comment\n50:application/pdf:*.pdf\n80:text/html:*.html\n"
              "50:application/xhtml+xml:*.html\n50:text/html:*.htm\n");
        // The second Exec belongs to another group, so the expected "evince %U" shows that the
        // main group's line is the one taken.
        write(sysData() / "applications" / "evince.desktop",
              "[Desktop Entry]\nName=Evince\nExec=evince %U\n[Desktop Action New]\nExec=evince -w\n");
        write(sysData() / "applications" / "okular.desktop",
              "[Desktop Entry]\nExec=okular %f\n");
        // No gone.desktop is written, so the lookup has to pass over the first name and settle on
        // evince.
        write(sysData() / "applications" / "mimeinfo.cache",
              "[MIME Cache]\napplication/pdf=gone.desktop;evince.desktop;okular.desktop;\n");
    }
};

TEST_F(Xdg, TheCacheGivesTheFirstInstalledProgram) {
    auto l = lookup();
    EXPECT_EQ(l.mimeTypeFor("PDF"), "application/pdf");
    EXPECT_EQ(l.mimeTypeFor("html"), "text/html");  // the heavier glob wins
    EXPECT_EQ(l.commandFor("pdf"), "evince %U");
    // html has a MIME type but no program in the cache, while xyz has no type; both give an empty
    // command.
    EXPECT_EQ(l.commandFor("html"), "");
    EXPECT_EQ(l.commandFor("xyz"), "");
}

TEST_F(Xdg, TheUsersDefaultComesFirst) {
    write(config() / "mimeapps.list",
          "[Added Associations]\napplication/pdf=evince.desktop;\n"
          "[Default Applications]\napplication/pdf=okular.desktop\n");
    EXPECT_EQ(lookup().commandFor("pdf"), "okular %f");
    // A desktop file name with a folder in it is never followed.
    write(config() / "mimeapps.list", "[Default Applications]\napplication/pdf=../../x.desktop\n");
    // With the default refused, the answer falls back to the cache's first installed program.
    EXPECT_EQ(lookup().commandFor("pdf"), "evince %U");
}

TEST(SpawnStarter, StartsDetachedInTheFolderAndReportsFailure) {
    test::TempDir dir;
    SpawnProgramStarter starter;
    ASSERT_TRUE(starter.start({"sh", "-c", "pwd > where"}, dir.path()));
    const fs::path out = dir.path() / "where";
    std::string text;
    // The program runs on its own after start returns, and the shell creates the file before pwd
    // fills it, so an empty read means wait. 200 tries of 10 ms allow about two seconds.
    for (int i = 0; i < 200 && text.empty(); ++i) {
        std::ifstream in(out);
        std::getline(in, text);
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Canonical, because pwd may print the folder with its links resolved.
    EXPECT_EQ(fs::path(text), fs::canonical(dir.path()));
    EXPECT_FALSE(starter.start({"/no/such/program"}, dir.path()));
    EXPECT_FALSE(starter.start({}, dir.path()));
    EXPECT_FALSE(starter.start({"true"}, dir.path() / "missing"));
}

}  // namespace
}  // namespace zelvori
