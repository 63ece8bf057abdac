// The real Tempryn program against TIME servers on 127.0.0.1. Every run is a
// dry run or one that cannot reach the point of setting the clock: tests
// never touch the real clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "TempDir.h"
#include "TimeServer.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child sees
// the variables the fixture has set.
extern char** environ;

namespace zelvori {
namespace {

using test::TimeServer;
using Clock = std::chrono::steady_clock;
const std::string kJune2005("\xC6\x5A\x96\xC0", 4);

class TemprynProcess : public ::testing::Test {
protected:
    test::TempConfigHome home;  // its own XDG_RUNTIME_DIR, so its own instance lock
    // The child inherits this, so Qt starts without needing a display on the test machine.
    void SetUp() override { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // The program's path goes in front as argv[0]. args is taken by value, so the insertion
    // changes only this call's copy.
    static test::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), TEMPRYN);
        return test::runProcess(args);
    }
    static test::ProcessResult dryRun(std::uint16_t port, const std::string& limit = "5") {
        return run({"--dry-run", "--server", "127.0.0.1", "--port", std::to_string(port),
                    "--limit-seconds", limit});
    }
};

TEST_F(TemprynProcess, ReportsTheServerTimePlusHalfTheRoundTrip) {
    // The reply comes about 1.2 s after the request: half of it rounds to 1 s.
    TimeServer server(TimeServer::Mode::Reply, kJune2005, 1200);
    // With halves rounded to even, round trips from 1001 to 2999 ms add one second, so 1200 ms
    // leaves a slow machine almost 1.8 s of slack before the text would change.
    const auto r = dryRun(server.port());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_NE(r.out.find("15.06.2005 12:00:01 UTC"), std::string::npos) << r.out;
    // Its lines are its own, as its other lines are: not Zelvori's.
    EXPECT_EQ(r.out.rfind("Tempryn: Ora serverului: ", 0), 0u) << r.out;
}

// Three bytes, five bytes and a text answer from some other service all end with code 2, and the
// absence of "UTC" in the output shows that no time was reported.
TEST_F(TemprynProcess, AnswersThatAreNotFourBytesSetNothing) {
    for (const std::string& reply :
         {kJune2005.substr(0, 3), kJune2005 + "\x20", std::string("HTTP/1.0 400 Bad\r\n\r\n")}) {
        TimeServer server(TimeServer::Mode::Reply, reply);
        const auto r = dryRun(server.port());
        EXPECT_EQ(r.exitCode, 2) << reply.size() << r.err;
        EXPECT_EQ(r.out.find("UTC"), std::string::npos) << r.out;
    }
    // Without --dry-run as well: a bad answer ends the program before any setting.
    TimeServer server(TimeServer::Mode::Reply, kJune2005.substr(0, 3));
    const auto r = run({"--server", "127.0.0.1", "--port", std::to_string(server.port())});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err.find("cu succes"), std::string::npos);
}

TEST_F(TemprynProcess, ADisplayThatCannotBeReachedDoesNotStopIt) {
    const char* oldDisplay = std::getenv("DISPLAY");
    // The value is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable; later the pointer serves only to tell whether DISPLAY was set at all.
    const std::string saved = oldDisplay != nullptr ? oldDisplay : "";
    unsetenv("QT_QPA_PLATFORM");
    setenv("DISPLAY", ":97", 1);  // nothing listens there
    unsetenv("WAYLAND_DISPLAY");
    // Five bytes make the reply a bad one, so this run without --dry-run ends before the clock is
    // touched. It also proves the point: code 2 and the "4 octeți" message can appear only if the
    // program got past the display and asked the server.
    TimeServer server(TimeServer::Mode::Reply, kJune2005 + "\x01");
    const auto r = run({"--server", "127.0.0.1", "--port", std::to_string(server.port())});
    if (oldDisplay != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("4 octeți"), std::string::npos) << r.err;
}

TEST_F(TemprynProcess, AFloodingServerIsCutOff) {
    TimeServer server(TimeServer::Mode::Flood);
    const auto r = dryRun(server.port());
    // The code is the one for a bad answer, not the 3 of a limit that ran out.
    EXPECT_EQ(r.exitCode, 2) << r.err;
}

TEST_F(TemprynProcess, NoServerOrASilentOneEndsAtTheLimit) {
    TimeServer silent(TimeServer::Mode::Silent);
    // One port refuses the connection and the other accepts and stays silent. Both must look the
    // same from outside: code 3, nothing on standard output, and an end no earlier than the
    // one-second limit.
    for (std::uint16_t port : {test::unusedLocalPort(), silent.port()}) {
        const auto start = Clock::now();
        const auto r = dryRun(port, "1");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_GE(ms, 1000);
        EXPECT_LT(ms, 5000);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find("niciun răspuns"), std::string::npos) << r.err;
    }
}

TEST_F(TemprynProcess, AReplyInPiecesIsGathered) {
    for (const auto& pieces : test::replyInPieces(kJune2005)) {
        // Even four pieces 100 ms apart take well under a second, and up to 1000 ms the half round
        // trip rounds to 0, so the expected time has no second added.
        TimeServer server(pieces, 100);
        const auto r = dryRun(server.port());
        EXPECT_EQ(r.exitCode, 0) << pieces.size() << r.err;
        EXPECT_NE(r.out.find("15.06.2005 12:00:00 UTC"), std::string::npos) << r.out;
    }
}

TEST_F(TemprynProcess, AServerThatClosesWithNothingSentIsNamedAndEndsTheWait) {
    TimeServer closing(TimeServer::Mode::CloseAtOnce);
    // Waiting out the limit would end with the message of a silent server.
    const auto r = dryRun(closing.port(), "20");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("a închis legătura fără să răspundă"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("niciun răspuns"), std::string::npos) << r.err;
}

TEST_F(TemprynProcess, ASecondCopyEndsAtOnce) {
    TimeServer silent(TimeServer::Mode::Silent);
    std::vector<std::string> args = {TEMPRYN,           "--dry-run", "--server",
                                     "127.0.0.1",       "--port",    std::to_string(silent.port()),
                                     "--limit-seconds", "2"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore must stay unchanged until the
    // spawn. The list ends with a null pointer, as an argv must.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // The first copy's messages about its expected timeout would only clutter the test's own
    // output, so descriptor 2 is opened on /dev/null in the child.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = -1;
    // Started directly because run returns only with a finished program's result, and here the
    // first copy has to be alive while the second starts. posix_spawn returns 0 or an error
    // number.
    const int spawned = posix_spawn(&first, TEMPRYN, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    // The first copy holds the lock once it has connected.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    // Polls every 10 ms for up to 3 s; the assertion after the loop tells a connection from a wait
    // that ran out.
    while (silent.connections() == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(silent.connections(), 1);

    const auto start = Clock::now();
    // Both copies share the fixture's runtime directory and therefore the lock. This one has a
    // 5-second limit, so an end within 2 s shows that it did not wait for the server.
    const auto second = dryRun(silent.port());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(second.exitCode, 4);
    EXPECT_NE(second.err.find("altă copie"), std::string::npos) << second.err;
    EXPECT_EQ(silent.connections(), 1);  // the second never asked

    int status = 0;
    // Collects the child, which would otherwise stay as a zombie. It ends by itself with code 3 at
    // its 2-second limit, so the second copy did not disturb it.
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(TemprynProcess, HelpAndBadOptions) {
    const auto help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--server"), std::string::npos);
    // A port that is not a number is refused with a code of its own, 64, apart from the 2, 3 and 4
    // of the runs above.
    const auto bad = run({"--port", "http"});
    EXPECT_EQ(bad.exitCode, 64);
    EXPECT_NE(bad.err.find("Port greșit"), std::string::npos);
}

}  // namespace
}  // namespace zelvori
