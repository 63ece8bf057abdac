// The real Zelvori starts the real Kestrany for a session on the simulated
// line; Zelvori and the line daemon are then killed together, as in a crash,
// and Kestrany must not go on probing for nobody.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../linesim/ZelvoriOnTheLine.h"
#include "HttpTestServer.h"
#include "platform/ProcessIdentity.h"
#include "platform/ras/LineSimClient.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// The words a process was started with, from /proc; empty once it is gone.
std::vector<std::string> commandLine(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string w; std::getline(in, w, '\0');) words.push_back(w);
    return words;
}

class ZelvoriAndKestrany : public test::ZelvoriOnTheLine {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ZelvoriOnTheLine::SetUp();
        fs::copy_file(KESTRANY, folder / "Kestrany");
    }
    void prepareStore(SettingsStore& store) override {
        ZelvoriOnTheLine::prepareStore(store);
        store.setStartup("pingadress", server.url());
        store.setStartup("pingtime", "1");
        store.setStartup("startexplorer", "false");
    }
    void TearDown() override {
        if (kestrany && processIdentity(*kestrany)) kill(*kestrany, SIGKILL);
    }

    // The Kestrany started from our installation folder.
    std::optional<int> findKestrany() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto words = commandLine(std::stoi(name));
            if (!words.empty() && words[0] == (folder / "Kestrany").string())
                return std::stoi(name);
        }
        return std::nullopt;
    }

    test::HttpTestServer server;
    std::optional<int> kestrany;
};

TEST_F(ZelvoriAndKestrany, KestranyEndsWhenZelvoriAndTheLineDaemonAreKilledTogether) {
    test::ChildProcess zelvori({(folder / "Zelvori").string()});
    ASSERT_TRUE(zelvori.started());
    // A first call shows that Zelvori watches the line (it may be taken over
    // at start-up, which starts no prober); the second is dialled under its
    // eyes, at once: within the second in which Zelvori still holds the first
    // call's prober, which must not keep the second call from a prober of its own.
    dial();
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 8000));
    drop();
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 8000));
    dial();
    // A prober reached the probe address: one runs for this session (the
    // first call's, had it lived on, would not write "online" again).
    ASSERT_TRUE(waitUntil([&] { return startup("online") == "true"; }, 8000));
    ASSERT_TRUE(waitUntil([&] { return (kestrany = findKestrany()).has_value(); }, 8000));
    // The session has started: "ready" is "false", and only Zelvori would set it to "true".
    ASSERT_TRUE(waitUntil(
        [&] { return startup("oprit") == "false" && startup("ready") == "false"; }, 8000));
    const auto words = commandLine(*kestrany);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], "--starter");
    EXPECT_EQ(ProcessIdentity::parse(words[2]), processIdentity(zelvori.pid()));

    long daemon = 0;
    {
        ras::LineSimClient probe(lineLauncher, lineClock,
                                 ras::LineSimClient::Options{false, 2000, {}});
        unsigned long long wakeups = 0;
        ASSERT_TRUE(probe.diagnostics(daemon, wakeups));
    }
    zelvori.kill(SIGKILL);
    kill(static_cast<pid_t>(daemon), SIGKILL);
    EXPECT_EQ(zelvori.waitExit(3000), std::optional<int>(128 + SIGKILL));
    EXPECT_TRUE(waitUntil([&] { return !processIdentity(*kestrany).has_value(); }, 8000));
}

}  // namespace
}  // namespace zelvori
