#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/SingleInstanceLock.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

std::string waitForFile(const fs::path& p) {
    for (int i = 0; i < 250 && !fs::exists(p); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PosixProcessLauncher, StartsExactlyTheNamedProgramWithItsArguments) {
    test::TempDir d;
    // A program whose path is full of blanks and shell characters; it writes
    // its arguments one a line.
    const fs::path prog = d.path() / "my progs; touch pwned & $(touch pwned2)" / "run `id` 'x'";
    fs::create_directories(prog.parent_path());
    std::ofstream(prog) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$OUT\"\n";
    fs::permissions(prog, fs::perms::owner_all);
    const fs::path out = d.path() / "out";
    setenv("OUT", out.c_str(), 1);
    PosixProcessLauncher launcher;
    const auto r = launcher.start({prog.string(), "a b", "$HOME", ";", ""});
    unsetenv("OUT");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_GT(r.pid, 0);
    EXPECT_EQ(waitForFile(out), "a b\n$HOME\n;\n\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(prog.parent_path() / "pwned2"));
    // Collected once ended: no zombie is left behind.
    for (int i = 0; i < 100 && waitpid(r.pid, nullptr, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        launcher.reapExited();
    }
    launcher.reapExited();
    EXPECT_EQ(waitpid(r.pid, nullptr, WNOHANG), -1);
}

TEST(PosixProcessLauncher, ReportsWhatCannotStart) {
    PosixProcessLauncher launcher;
    EXPECT_FALSE(launcher.start({}).started);
    EXPECT_FALSE(launcher.start({""}).started);
    EXPECT_FALSE(launcher.start({"/nonexistent/program"}).started);
    // A NUL would make "/bin/true" of "/bin/true\0-and-more".
    EXPECT_FALSE(launcher.start({std::string("/bin/true\0x", 11)}).started);
    EXPECT_TRUE(launcher.start({"true"}).started);  // a bare name is looked up in PATH
}

TEST(PosixProcessLauncher, StartsInTheGivenFolderOrNotAtAll) {
    test::TempDir d;
    const fs::path folder = d.path() / "a folder; $(x)";
    fs::create_directories(folder);
    PosixProcessLauncher launcher;
    const auto r = launcher.start({"sh", "-c", "pwd > where"}, folder);
    ASSERT_TRUE(r.started) << r.error;
    std::string text = waitForFile(folder / "where");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(fs::path(text), fs::canonical(folder));
    // Without a folder the program starts in ours.
    EXPECT_TRUE(launcher.start({"true"}).started);
    EXPECT_FALSE(launcher.start({"true"}, d.path() / "missing").started);
    EXPECT_FALSE(launcher.start({"true"}, fs::path(std::string("/tmp\0x", 6))).started);
    EXPECT_FALSE(launcher.start({"/no/such/program"}, folder).started);
    EXPECT_FALSE(launcher.start({}, folder).started);
}

TEST(SingleInstanceLock, OneHolderAtATime) {
    test::TempConfigHome home;
    auto first = std::make_unique<SingleInstanceLock>("Probe");
    EXPECT_EQ(first->state(), SingleInstanceLock::State::Acquired);
    EXPECT_EQ(first->file().parent_path(), home.path() / "runtime");
    SingleInstanceLock second("Probe");
    EXPECT_EQ(second.state(), SingleInstanceLock::State::HeldElsewhere);
    SingleInstanceLock other("Other");
    EXPECT_EQ(other.state(), SingleInstanceLock::State::Acquired);
    first.reset();
    SingleInstanceLock third("Probe");
    EXPECT_EQ(third.state(), SingleInstanceLock::State::Acquired);
}

TEST(SingleInstanceLock, ASymlinkInPlaceOfTheLockIsNotFollowed) {
    test::TempConfigHome home;
    const fs::path target = home.path() / "victim";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, SingleInstanceLock::lockFile("Probe"));
    SingleInstanceLock lock("Probe");
    EXPECT_EQ(lock.state(), SingleInstanceLock::State::Unavailable);
    EXPECT_EQ(waitForFile(target), "keep");
}

TEST(SingleInstanceLock, WithoutARuntimeFolderTheLockSitsInTheSettingsFolder) {
    test::TempConfigHome home;
    unsetenv("XDG_RUNTIME_DIR");
    SingleInstanceLock lock("Probe");
    EXPECT_EQ(lock.state(), SingleInstanceLock::State::Acquired);
    EXPECT_EQ(lock.file().parent_path(), home.path() / "config" / "Halvenic");
}

}  // namespace
}  // namespace zelvori
