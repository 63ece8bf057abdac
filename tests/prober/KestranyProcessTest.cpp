// The real Kestrany against a real store in a temporary folder and a small
// HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "CliRunner.h"
#include "HttpTestServer.h"
#include "TempDir.h"
#include "common/CommandLine.h"
#include "platform/ProcessIdentity.h"
#include "settings/SettingsStore.h"

extern char** environ;

namespace zelvori {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Argv = std::vector<std::string>;

// Polls every 20 ms and asks once more after the deadline, so a timeout of 0 still makes one check
// and a condition met during the last sleep is not missed.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Test and child process talk through the store alone: the test writes start-up keys, the child
// reads them and writes its answers. The path of the launch log travels in the environment, which
// reaches the programs through Kestrany. The members are declared in the order they depend on each
// other: home gives the folder, reg opens the store in it, settings refers to *reg.
class KestranyProcess : public ::testing::Test {
protected:
    KestranyProcess() : reg(std::move(Registry::open(home.storeFile()).registry)), settings(*reg) {
        setenv("ZELVORI_LAUNCH_LOG", log.c_str(), 1);
        unsetenv("ZELVORI_LAUNCH_SLEEP_MS");
        // One second is the shortest probe interval, which keeps the waits for periodic probes
        // short.
        settings.setStartup("pingtime", "1");
        settings.setStartup("ready", "false");
        settings.setStartup("online", "false");
        settings.setStartup("startexplorer", "false");
    }
    ~KestranyProcess() override {
        // Strays are not children of this process, so waitpid cannot tell whether they still run;
        // their identity is looked up before the signal is sent.
        for (pid_t p : strays) {
            if (!gone(p)) kill(p, SIGKILL);
        }
        for (pid_t p : pids) {
            // Only a result of 0 means a child that is still running. One that waitExit has
            // already collected gives -1 and is left alone, as its id may belong to another
            // process by now. The second waitpid keeps a killed child from staying behind as a
            // zombie.
            if (waitpid(p, nullptr, WNOHANG) == 0) {
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
        }
        unsetenv("ZELVORI_LAUNCH_LOG");
        unsetenv("ZELVORI_LAUNCH_SLEEP_MS");
    }

    pid_t startKestrany(std::vector<std::string> args = {}) {
        args.insert(args.begin(), KESTRANY);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which therefore must not change until
        // posix_spawn has returned. The list has to end with a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, KESTRANY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
        pids.push_back(pid);
        return pid;
    }
    // The exit code, or -1 when it is still running after timeoutMs.
    static int waitExit(pid_t pid, int timeoutMs) {
        int status = 0;
        pid_t got = 0;
        // waitpid gives 0 while the child runs, its id once it has ended, and -1 on an error,
        // which also stops the polling and is then reported as -1. The child is collected here, so
        // its exit code can be had only once.
        waitFor([&] { return (got = waitpid(pid, &status, WNOHANG)) != 0; }, timeoutMs);
        if (got != pid) return -1;
        // A death by signal is reported as a shell does it: SIGKILL, number 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Asks Kestrany to end as Zelvori does and returns how long it took in ms, -1 when it did not.
    long endAndMeasure(pid_t pid) {
        const auto t0 = Clock::now();
        settings.setStartup("ready", "true");
        // A non-zero exit code counts as a failure too, so a result of 0 or more also says that
        // Kestrany ended normally.
        if (waitExit(pid, 4000) != 0) return -1;
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    }
    std::string key(const char* k) const { return settings.startup(k); }
    // Ended (or ended and not yet collected by whoever is now its parent).
    static bool gone(pid_t pid) { return !processIdentity(static_cast<int>(pid)).has_value(); }
    // A program at `path` that records how it was started.
    fs::path program(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // One recorder stands behind many names, and the log tells the programs apart by the path
        // each was started with.
        fs::create_symlink(LAUNCH_RECORDER, path);
        return path;
    }
    std::vector<Argv> launched() const {
        std::vector<Argv> out;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            Argv a;
            std::size_t start = 0;
            // Each line is one start, its arguments separated by the byte 0x1f, so spaces, commas
            // and quotes need no escaping. The piece after the last separator is added below the
            // loop; a program without arguments has no separator and yields just its path.
            for (std::size_t sep; (sep = line.find('\x1f', start)) != std::string::npos;
                 start = sep + 1) {
                a.push_back(line.substr(start, sep - start));
            }
            a.push_back(line.substr(start));
            out.push_back(a);
        }
        // The programs are separate processes and may write their lines in any order, so the
        // result is sorted and what it is compared with must be sorted as well.
        std::sort(out.begin(), out.end());
        return out;
    }
    void writeList(const std::string& text) {
        fs::create_directories(listFile.parent_path());
        std::ofstream(listFile, std::ios::binary) << text;
    }

    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;
    SettingsStore settings;
    fs::path log = home.path() / "launched.log";
    fs::path listFile = home.path() / "config" / "Halvenic" / "progs";
    std::vector<pid_t> pids;
    std::vector<pid_t> strays;  // started by others
};

TEST_F(KestranyProcess, UnreachableThenReachableLaunchesOnceAndEndsOnReady) {
    test::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.stop();  // the port now refuses connections
    // If any path went through a shell, the touch commands in this folder name would leave files
    // behind, which are looked for further down.
    const fs::path odd = home.path() / "My Progs; touch pwned & $(touch pwned2) 'q'";
    const fs::path browser = program(odd / "web browser");
    const fs::path mail = program(odd / "mail \"client\"");
    const fs::path off = program(odd / "disabled");
    // The comma and the leading space are why this entry is written to the list in quotes, with
    // the quotes around the whole of path and flag.
    const fs::path tool = program(home.path() / "a,b" / " tool");
    settings.setStartup("pingadress", server.url());
    settings.setStartup("startexplorer", "true");
    // join quotes the path with its spaces, so that --new-window remains an argument of its own.
    settings.setStartup("explorerpath", commandline::join({browser.string(), "--new-window"}));
    writeList(mail.string() + "|True\r\n" + off.string() + "|False\r\n\"" + tool.string() +
              "|True\"\r\n");

    const pid_t pid = startKestrany();
    ASSERT_GT(pid, 0);
    // Unreachable: a few probes fail, nothing is launched or written.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(key("online"), "false");
    EXPECT_TRUE(launched().empty());

    // The address in the store is not rewritten, so the server has to come back on the port it had
    // before.
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitFor([&] { return key("online") == "true"; }, 5000));
    const std::vector<Argv> want = [&] {
        std::vector<Argv> w = {
            {browser.string(), "--new-window"}, {mail.string()}, {tool.string()}};
        std::sort(w.begin(), w.end());
        return w;
    }();
    // Waits for at least three rather than exactly three; a surplus start is caught by the
    // comparison with want after further probes.
    ASSERT_TRUE(waitFor([&] { return launched().size() >= 3; }, 3000));
    // Two more periodic probes later the programs have still started once.
    const int seen = server.requestCount();
    ASSERT_TRUE(waitFor([&] { return server.requestCount() >= seen + 2; }, 5000));
    EXPECT_EQ(launched(), want);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(odd.parent_path() / "pwned2"));
    EXPECT_EQ(key("ping"), "true");
    const auto heads = server.heads();
    ASSERT_FALSE(heads.empty());
    EXPECT_NE(heads.back().find("User-Agent: Kestrany"), std::string::npos) << heads.back();

    const long ms = endAndMeasure(pid);
    // A failed end is -1, which would pass the upper bound alone.
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 2500);  // Timer1 runs every 2 s; the rest is start-up slack
    EXPECT_EQ(key("ready"), "da");
    EXPECT_EQ(launched(), want);
}

// Any HTTP answer counts as reached, even 503; only the refused connection after stop() turns ping
// to false.
TEST_F(KestranyProcess, PingFollowsTheServerAwayAndBackWhateverItsStatus) {
    test::HttpTestServer server("HTTP/1.1 503 Service Unavailable");
    ASSERT_TRUE(server.start());
    settings.setStartup("pingadress", server.url());
    const pid_t pid = startKestrany();
    ASSERT_TRUE(waitFor([&] { return key("online") == "true"; }, 5000));
    // Waited for separately, because the first success sets online and ping is written only by a
    // later, periodic probe.
    ASSERT_TRUE(waitFor([&] { return key("ping") == "true"; }, 4000));
    server.stop();
    ASSERT_TRUE(waitFor([&] { return key("ping") == "false"; }, 4000));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitFor([&] { return key("ping") == "true"; }, 4000));
    EXPECT_GE(endAndMeasure(pid), 0);
    EXPECT_EQ(key("ready"), "da");
}

TEST_F(KestranyProcess, ReadyWhileStillWaitingEndsWithinTwoSeconds) {
    settings.setStartup("pingadress", "http://127.0.0.1:9/");  // discard port: refused
    const pid_t pid = startKestrany();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long ms = endAndMeasure(pid);
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 2500);
    EXPECT_EQ(key("ready"), "da");
    EXPECT_EQ(key("online"), "false");
}

TEST_F(KestranyProcess, ASecondCopyEndsAtOnce) {
    // Without an address nothing is probed, so the first copy stays in its waiting phase and no
    // server is needed.
    settings.setStartup("pingadress", "");
    const pid_t first = startKestrany();
    // Gives the first copy time to take its lock; otherwise the second could win it and the roles
    // would be swapped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t0 = Clock::now();
    const auto second = test::runProcess({KESTRANY});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(waitExit(first, 0), -1);  // the first runs on
    EXPECT_GE(endAndMeasure(first), 0);
}

TEST_F(KestranyProcess, GarbageProgramListAndLingeringProgramsHarmNothing) {
    test::HttpTestServer server;
    ASSERT_TRUE(server.start());
    settings.setStartup("pingadress", server.url());
    const fs::path slow = program(home.path() / "slow prog");
    // Must be set before startKestrany, as a child gets a copy of the environment at the moment it
    // is spawned.
    setenv("ZELVORI_LAUNCH_SLEEP_MS", "3000", 1);
    // The length is given because the text begins with a zero byte, where a plain literal would
    // end. Of all these lines only the one with the slow program is usable: the others have no
    // path, an unclosed quote or nothing but commas.
    writeList(std::string("\0\xff\xfe,,\"\r\n|True\r\n", 15) + slow.string() +
              "|True\r\n\"unclosed, quote\r\n" + std::string(3000, ','));
    const pid_t pid = startKestrany();
    ASSERT_TRUE(waitFor([&] { return key("online") == "true"; }, 5000));
    ASSERT_TRUE(waitFor([&] { return launched().size() == 1; }, 3000));
    EXPECT_EQ(launched(), (std::vector<Argv>{{slow.string()}}));
    EXPECT_GE(endAndMeasure(pid), 0);
    // The program it started is still running, yet a new Kestrany is not
    // taken for a second copy: the lock went with the process.
    settings.setStartup("ready", "false");
    const pid_t next = startKestrany();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(waitExit(next, 0), -1);
    EXPECT_GE(endAndMeasure(next), 0);
}

TEST_F(KestranyProcess, EndsWhenItsStarterIsKilledHoweverItWasStarted) {
    for (const bool viaChild : {false, true}) {
        SCOPED_TRACE(viaChild ? "started by a child of the starter" : "started by the starter");
        test::HttpTestServer server;
        ASSERT_TRUE(server.start());
        settings.setStartup("pingadress", server.url());
        settings.setStartup("ready", "false");
        // Both passes share one home folder. With a single name the file of the first pass would
        // end the wait at once and hand over the id of a process already gone.
        const fs::path pidFile = home.path() / (viaChild ? "kestrany-child.pid" : "kestrany.pid");
        std::vector<std::string> args = {KESTRANY_STARTER, KESTRANY, pidFile.string()};
        if (viaChild) args.push_back("--via-child");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t starter = -1;
        ASSERT_EQ(posix_spawn(&starter, KESTRANY_STARTER, nullptr, nullptr, argv.data(), environ),
                  0);
        pids.push_back(starter);
        ASSERT_TRUE(waitFor([&] { return fs::exists(pidFile); }, 5000));
        pid_t kestrany = 0;
        std::ifstream(pidFile) >> kestrany;
        ASSERT_GT(kestrany, 0);
        // Not ours to wait for, but ours to end should the test fail.
        strays.push_back(kestrany);

        // With its starter alive it goes on probing past its end checks.
        ASSERT_TRUE(waitFor([&] { return server.requestCount() >= 4; }, 8000));
        EXPECT_FALSE(gone(kestrany));

        ASSERT_EQ(kill(starter, SIGKILL), 0);
        // Collects the starter as well, so the cleanup finds nothing left of it to kill.
        EXPECT_EQ(waitExit(starter, 2000), 128 + SIGKILL);
        // Kestrany is no child of this process in either pass, so its end is seen by its identity
        // vanishing and not by waitpid.
        EXPECT_TRUE(waitFor([&] { return gone(kestrany); }, 5000));
        // Nobody asked it to end, so it answered nothing.
        EXPECT_EQ(key("ready"), "false");
    }
}

TEST_F(KestranyProcess, AStarterAlreadyGoneOrABadOneEndsItAtOnce) {
    settings.setStartup("pingadress", "");
    const auto me = processIdentity(static_cast<int>(getpid()));
    ASSERT_TRUE(me.has_value());
    // This process's id with another start time: a stranger who took the id over.
    const ProcessIdentity stranger{me->pid, me->startTicks + 1};
    struct Case {
        std::string starter;
        int exitCode;
    } cases[] = {{stranger.text(), 0}, {"12x:3", 64}, {"", 64}};
    // A well-formed identity that matches no running process is a normal end with 0, while text
    // that cannot be read as one is a usage error with 64.
    for (const auto& c : cases) {
        const pid_t pid = startKestrany({"--starter", c.starter});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitExit(pid, 5000), c.exitCode) << c.starter;
    }
    // Being without a starter is not a request to end, so none of the three runs may answer with
    // da.
    EXPECT_EQ(key("ready"), "false");
}

}  // namespace
}  // namespace zelvori
