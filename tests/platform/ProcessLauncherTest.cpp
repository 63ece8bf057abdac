/*
 * Starts real programs through the launcher and checks what they received, where they ran and how
 * their end is told, then checks the lock that lets one instance hold a name. Started programs
 * report through files, which the tests wait for, or through status(). An ended child must be
 * collected exactly once, by status() or by reapExited(), and the tests confirm it with waitpid.
 * The lock tests run in a temporary settings home.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FileText.h"
#include "TempDir.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/SingleInstanceLock.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

// Waits up to 250 times 20 ms, 5 seconds, for the file to appear. A shell creates the file of a
// redirection before the command writes to it, hence the further 50 ms before reading.
std::string waitForFile(const fs::path& p) {
    for (int i = 0; i < 250 && !fs::exists(p); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return test::fileText(p);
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
    // The program inherits OUT from this process, so it is set before start and can be removed
    // right after.
    setenv("OUT", out.c_str(), 1);
    PosixProcessLauncher launcher;
    const auto r = launcher.start({prog.string(), "a b", "$HOME", ";", ""});
    unsetenv("OUT");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_GT(r.pid, 0);
    // One line for each of the four arguments: $HOME is not expanded and the semicolon ends
    // nothing.
    EXPECT_EQ(waitForFile(out), "a b\n$HOME\n;\n\n");
    // Had a shell read the path, its "; touch pwned &" part would have made this file in the
    // current folder.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(prog.parent_path() / "pwned2"));
    // Collected once ended: no zombie is left behind.
    for (int i = 0; i < 100 && waitpid(r.pid, nullptr, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        launcher.reapExited();
    }
    launcher.reapExited();
    // waitpid answers -1 when no such child is left. The loop's own waitpid may have collected it
    // instead of the launcher; both lead here.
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
    // The relative name "where" lands in the folder only if the program really started there.
    const auto r = launcher.start({"sh", "-c", "pwd > where"}, folder);
    ASSERT_TRUE(r.started) << r.error;
    std::string text = waitForFile(folder / "where");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // pwd may print a path with its links resolved, so the folder is resolved too before
    // comparing.
    EXPECT_EQ(fs::path(text), fs::canonical(folder));
    // Without a folder the program starts in ours.
    EXPECT_TRUE(launcher.start({"true"}).started);
    EXPECT_FALSE(launcher.start({"true"}, d.path() / "missing").started);
    // The text has six characters with a NUL after /tmp. Cut at the NUL it would name a folder
    // that exists, so it must be refused before that.
    EXPECT_FALSE(launcher.start({"true"}, fs::path(std::string("/tmp\0x", 6))).started);
    EXPECT_FALSE(launcher.start({"/no/such/program"}, folder).started);
    EXPECT_FALSE(launcher.start({}, folder).started);
}

// Asks until the program has ended or the time is up.
ProcessLauncher::Status statusOnceEnded(ProcessLauncher& launcher, int pid) {
    // Keeps the first status that is not running: an end is told once, and asking again would give
    // unknown. The wait is at most about 5 seconds.
    ProcessLauncher::Status s = launcher.status(pid);
    for (int i = 0; i < 500 && s.state == ProcessLauncher::Status::State::running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s = launcher.status(pid);
    }
    return s;
}

TEST(PosixProcessLauncher, TellsOnceHowAProgramItStartedEnded) {
    using State = ProcessLauncher::Status::State;
    PosixProcessLauncher launcher;
    const auto failing = launcher.start({"sh", "-c", "exit 3"});
    ASSERT_TRUE(failing.started) << failing.error;
    auto s = statusOnceEnded(launcher, failing.pid);
    EXPECT_EQ(s.state, State::ended);
    EXPECT_EQ(s.exitCode, 3);
    EXPECT_EQ(launcher.status(failing.pid).state, State::unknown);  // told once, collected
    // The status call also collected the child, so waitpid finds none.
    EXPECT_EQ(waitpid(failing.pid, nullptr, WNOHANG), -1);

    const auto sleeper = launcher.start({"sleep", "30"});
    ASSERT_TRUE(sleeper.started) << sleeper.error;
    EXPECT_EQ(launcher.status(sleeper.pid).state, State::running);
    ASSERT_TRUE(launcher.terminate(sleeper.pid));
    s = statusOnceEnded(launcher, sleeper.pid);
    EXPECT_EQ(s.state, State::ended);
    // A program ended by a signal gets the shell's convention, 128 plus the signal: 143 for
    // SIGTERM, which is 15.
    EXPECT_EQ(s.exitCode, 128 + SIGTERM);

    // An end collected by the launcher's own sweep is still told.
    const auto quick = launcher.start({"true"});
    ASSERT_TRUE(quick.started) << quick.error;
    // Wait for its end without collecting it, then let the sweep collect it.
    siginfo_t info{};
    // WNOWAIT leaves the ended child to be collected, so the sweep after the loop still finds it.
    // With WNOHANG si_pid stays 0 while the child runs, which is why it is cleared before each
    // try.
    for (int i = 0; i < 500; ++i) {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(quick.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    launcher.reapExited();
    // The sweep has already taken the exit code from the system, so the launcher must have kept it
    // for this question.
    s = launcher.status(quick.pid);
    EXPECT_EQ(s.state, State::ended);
    EXPECT_EQ(s.exitCode, 0);

    // This process is running, but the launcher answers only for programs it started.
    EXPECT_EQ(launcher.status(static_cast<int>(getpid())).state, State::unknown);  // not ours
}

TEST(PosixProcessLauncher, ADaemonsOutputGoesNowhere) {
    test::TempDir d;
    const fs::path out = d.path() / "out";
    // The shell reports where its own output and error go, into a file.
    const std::string script =
        "where=$(readlink /proc/$$/fd/1 /proc/$$/fd/2); echo \"$where\" > '" + out.string() + "'";
    PosixProcessLauncher launcher;
    ProcessLauncher::Options silent;
    silent.discardOutput = true;
    const auto r = launcher.start({"sh", "-c", script}, silent);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(statusOnceEnded(launcher, r.pid).exitCode, 0);
    // Descriptor 1, then descriptor 2. In the script $$ names the main shell even inside $(...),
    // where readlink's own output is a pipe and would give the wrong answer.
    EXPECT_EQ(test::fileText(out), "/dev/null\n/dev/null\n");
}

TEST(SingleInstanceLock, OneHolderAtATime) {
    test::TempConfigHome home;
    // Held by pointer so that the test can release the lock in the middle.
    auto first = std::make_unique<SingleInstanceLock>("Probe");
    EXPECT_EQ(first->state(), SingleInstanceLock::State::Acquired);
    EXPECT_EQ(first->file().parent_path(), home.path() / "runtime");
    SingleInstanceLock second("Probe");
    // The second holder is refused even though both live in the same process.
    EXPECT_EQ(second.state(), SingleInstanceLock::State::HeldElsewhere);
    SingleInstanceLock other("Other");
    EXPECT_EQ(other.state(), SingleInstanceLock::State::Acquired);
    first.reset();
    // Taking the name again works only after the reset above released it.
    SingleInstanceLock third("Probe");
    EXPECT_EQ(third.state(), SingleInstanceLock::State::Acquired);
}

TEST(SingleInstanceLock, ASymlinkInPlaceOfTheLockIsNotFollowed) {
    test::TempConfigHome home;
    const fs::path target = home.path() / "victim";
    std::ofstream(target) << "keep";
    // The link must be in place before the lock is made. Its target is an ordinary file that could
    // be opened, so Unavailable comes from the link itself.
    fs::create_symlink(target, SingleInstanceLock::lockFile("Probe"));
    SingleInstanceLock lock("Probe");
    EXPECT_EQ(lock.state(), SingleInstanceLock::State::Unavailable);
    EXPECT_EQ(waitForFile(target), "keep");
}

TEST(SingleInstanceLock, WithoutARuntimeFolderTheLockSitsInTheSettingsFolder) {
    test::TempConfigHome home;
    // Comes after TempConfigHome is built, so the variable is missing when the lock picks its
    // folder.
    unsetenv("XDG_RUNTIME_DIR");
    SingleInstanceLock lock("Probe");
    EXPECT_EQ(lock.state(), SingleInstanceLock::State::Acquired);
    EXPECT_EQ(lock.file().parent_path(), home.path() / "config" / "Halvenic");
}

}  // namespace
}  // namespace zelvori
