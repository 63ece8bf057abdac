// The built Zelvori on an X server of its own and the simulated line: a tap
// of F12, far shorter than the second between its looks at the keys, hangs
// up the session.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../linesim/ZelvoriOnTheLine.h"
#include "HttpTestServer.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// The program's path on $PATH; empty when it is on none of it.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    // The bound is inclusive, and a missing colon gives the text's length as end, so the last
    // entry is tried too: "/bin:/usr/bin" gives 0 to 4 and 5 to 13, then at becomes 14 and the
    // loop ends.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

class ZelvoriHotKeys : public test::ZelvoriOnTheLine {
protected:
    void SetUp() override {
        xvfbProgram = onPath("Xvfb");
        xdotool = onPath("xdotool");
        // The skip returns from SetUp before anything is started, and the test body does not run.
        if (xvfbProgram.empty() || xdotool.empty()) GTEST_SKIP() << "no Xvfb or no xdotool";
        // Started ahead of the base set-up because prepareStore needs the server's url().
        ASSERT_TRUE(server.start());
        ZelvoriOnTheLine::SetUp();
        fs::copy_file(KESTRANY, folder / "Kestrany");
        startXvfb();
    }
    void prepareStore(SettingsStore& store) override {
        ZelvoriOnTheLine::prepareStore(store);
        store.setStartup("pingadress", server.url());
        store.setStartup("pingtime", "1");
        store.setStartup("startexplorer", "false");
    }

    // On a display no other X server holds, tried from one of this process's own.
    void startXvfb() {
        // The pid spreads test processes over 100 to 499: pid 1234 begins at 134 and tries up to
        // 153.
        for (int n = 100 + getpid() % 400, tries = 0; tries < 20; ++n, ++tries) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            auto x = std::make_unique<test::ChildProcess>(
                std::vector<std::string>{xvfbProgram, ":" + std::to_string(n), "-screen", "0",
                                         "640x480x24", "-nolisten", "tcp"});
            if (!x->started()) continue;
            // The wait also ends when Xvfb exits. The second running() check matters because the
            // socket may belong to another server that took the number first. A failed try is
            // killed when x goes out of scope.
            if (waitUntil([&] { return fs::exists(socket) || !x->running(); }, 10000) &&
                x->running()) {
                xvfb = std::move(x);
                display = ":" + std::to_string(n);
                return;
            }
        }
        FAIL() << "no Xvfb started";
    }

    void tap(const char* key) {
        const auto r = test::runProcess(
            {"/usr/bin/env", "DISPLAY=" + display, xdotool, "key", "--delay", "50", key});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    test::HttpTestServer server;
    std::string xvfbProgram, xdotool;
    std::unique_ptr<test::ChildProcess> xvfb;
    std::string display;
};

TEST_F(ZelvoriHotKeys, ATapOfF12HangsUpTheSession) {
    // Both variables must be set before the start, as a child receives its environment then.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", display.c_str(), 1);
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    dial();
    // The tap needs an open session, or there would be nothing to hang up.
    ASSERT_TRUE(sessionOpen(10000)) << "oprit=" << startup("oprit");
    tap("F12");
    // EXPECT rather than ASSERT, so that the checks below and the orderly stop still run after a
    // failure.
    EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 5000))
        << "the tap did not hang up";
    EXPECT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 5000)) << allInvoices();
    // Asks the simulator itself, so a hang-up noted only in the settings does not pass.
    const auto status = test::runProcess({LINESIM_PROGRAM, "status"});
    EXPECT_EQ(status.out.find("Demo"), std::string::npos) << status.out;
    zelvori.kill(SIGTERM);
    zelvori.waitExit(3000);
}

}  // namespace
}  // namespace zelvori
