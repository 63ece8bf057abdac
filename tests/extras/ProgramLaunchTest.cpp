/*
 * Checks what is started on connecting: the browser from the startup settings first, then the
 * enabled programs of a list. A test puts settings into a registry under a temporary home, builds
 * the list in memory and passes both to launchOnConnect with a fake launcher that records argument
 * vectors. The returned number counts successful starts, so it is compared along with the recorded
 * vectors.
 */
#include <gtest/gtest.h>

#include "FakeProcessLauncher.h"
#include "TempDir.h"
#include "extras/ProgramLaunch.h"
#include "extras/ProgramList.h"

#include <fstream>

namespace zelvori {
namespace {
using Argv = std::vector<std::string>;

class ProgramLaunchTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so home must stay above reg, whose store file lies
    // in it, and reg above settings, which is built from *reg.
    ProgramLaunchTest()
        : reg(std::move(Registry::open(home.storeFile()).registry)), settings(*reg) {}
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;
    SettingsStore settings;
    test::FakeProcessLauncher launcher;
};

TEST_F(ProgramLaunchTest, BrowserFirstThenTheEnabledEntriesInOrder) {
    settings.setStartup("startexplorer", "true");
    settings.setStartup("explorerpath", "\"/opt/My Browser/br\" --new-window");
    const std::vector<ProgramEntry> list = {
        {"/opt/mail client/mail", true}, {"/bin/off", false}, {"", true}, {"/bin/irc", true}};
    // The disabled entry and the one with an empty path are passed over, so two programs and the
    // browser make 3. The browser setting is a command line and is split at its quotes, whereas a
    // list entry is a bare path, so the blank in "mail client" splits nothing.
    EXPECT_EQ(launchOnConnect(settings, list, launcher), 3);
    EXPECT_EQ(launcher.started, (std::vector<Argv>{{"/opt/My Browser/br", "--new-window"},
                                                   {"/opt/mail client/mail"},
                                                   {"/bin/irc"}}));
}

TEST_F(ProgramLaunchTest, ADesktopEntryStartsItsExecLine) {
    test::TempDir dir;
    const auto entry = dir.path() / "news reader.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=News\n"
                            "Exec=\"/opt/news/bin/reader\" --offline %U\n";
    const auto broken = dir.path() / "broken.desktop";
    std::ofstream(broken) << "[Desktop Entry]\nName=Nothing\n";
    const std::vector<ProgramEntry> list = {
        {entry.string(), true}, {broken.string(), true}, {"/bin/irc", true}};
    // The %U placeholder is dropped from the Exec line. The entry without an Exec line starts
    // nothing, so three enabled entries count as 2.
    EXPECT_EQ(launchOnConnect(settings, list, launcher), 2);
    EXPECT_EQ(launcher.started,
              (std::vector<Argv>{{"/opt/news/bin/reader", "--offline"}, {"/bin/irc"}}));
    EXPECT_TRUE(ProgramList::isProgramFile(entry));
    EXPECT_FALSE(ProgramList::isProgramFile(dir.path() / "missing.desktop"));
}

TEST_F(ProgramLaunchTest, TheBrowserStartsOnlyOnExactlyTrue) {
    settings.setStartup("explorerpath", "firefox-esr");
    for (const char* flag : {"True", "TRUE", "1", "", "false"}) {
        settings.setStartup("startexplorer", flag);
        launcher.started.clear();
        launchOnConnect(settings, {}, launcher);
        EXPECT_TRUE(launcher.started.empty()) << flag;
    }
}

TEST_F(ProgramLaunchTest, APathWithShellCharactersIsOneProgramNeverSplit) {
    const std::string path = "/tmp/a b; rm -rf ~ && $(touch x) `id` | cat";
    launchOnConnect(settings, std::vector<ProgramEntry>{{path, true}}, launcher);
    EXPECT_EQ(launcher.started, (std::vector<Argv>{{path}}));
}

TEST_F(ProgramLaunchTest, AFailureIsSkippedAndTheRestStillStart) {
    settings.setStartup("startexplorer", "true");
    settings.setStartup("explorerpath", "\"/unclosed quote");
    launcher.failing = {"/bin/a"};
    const std::vector<ProgramEntry> list = {{"/bin/a", true}, {"/bin/b", true}};
    // The unclosed quote keeps the browser command from reaching the launcher: asked, which also
    // holds failed attempts, lists just the two programs. Of these /bin/a fails, leaving 1.
    EXPECT_EQ(launchOnConnect(settings, list, launcher), 1);
    EXPECT_EQ(launcher.asked, (std::vector<Argv>{{"/bin/a"}, {"/bin/b"}}));
}

TEST_F(ProgramLaunchTest, SevenEnabledEntriesAllStartInFileOrder) {
    std::vector<ProgramEntry> list;
    std::vector<Argv> want;
    for (int i = 0; i < 7; ++i) {
        list.push_back({"/bin/p" + std::to_string(i), true});
        want.push_back({list.back().path});
    }
    EXPECT_EQ(launchOnConnect(settings, list, launcher), 7);
    EXPECT_EQ(launcher.started, want);
}

}  // namespace
}  // namespace zelvori
