// The real Zelvori starts the real Kestrany for a session on the simulated
// line; Zelvori and the line daemon are then killed together, as in a crash,
// and Kestrany must not go on probing for nobody.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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

// A call already up when Zelvori starts is taken over, and a prober runs for
// it too. The unreachability limit hears only that prober: a "ping" left by
// an earlier session neither ends the session while its address answers
// ("false" left behind) nor keeps it open while it never does ("true").
TEST_F(ZelvoriAndKestrany, TheLimitOfASessionTakenOverHearsOnlyItsOwnProber) {
    const struct {
        const char* what;
        const char* leftBehind;
        bool addressAnswers;
    } cases[] = {
        {"answering", "false", true},
        {"never answering", "true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "Facturi");
        {
            SettingsStore store(*reg);
            // A limit of 6 s, remembered so that the start arms it; no power-off.
            for (auto [k, v] : {std::pair<std::string, std::string>{"ping", c.leftBehind},
                                {"remember", "true"},
                                {"temporizare", "false"},
                                {"inact", "true"},
                                {"inactivitytime", "0.1"},
                                {"autoclose", "false"}}) {
                store.setStartup(k, v);
            }
        }
        if (c.addressAnswers) {
            ASSERT_TRUE(server.start());
        } else {
            server.stop();
        }
        dial();
        test::ChildProcess zelvori({zelvoriProgram()});
        ASSERT_TRUE(zelvori.started());
        ASSERT_TRUE(sessionOpen());
        if (c.addressAnswers) {
            // Well past the limit: the session is still up, its prober answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(10'000));
            EXPECT_EQ(startup("oprit"), "false");
            EXPECT_TRUE(sessionLines().empty()) << allInvoices();
            EXPECT_EQ(startup("ping"), "true");
            // The prober only probes: the takeover launched the programs itself.
            ASSERT_TRUE((kestrany = findKestrany()).has_value());
            const auto words = commandLine(*kestrany);
            EXPECT_NE(std::find(words.begin(), words.end(), "--probe-only"), words.end());
            drop();
        } else {
            // Ended by the program once the limit passed with no answer.
            ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 15000))
                << "ping=" << startup("ping");
            EXPECT_NE(sessionLines()[0].find("(deconectarea automata)"), std::string::npos)
                << sessionLines()[0];
        }
        EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 5000));
        EXPECT_EQ(sessionLines().size(), 1u) << allInvoices();
        // The prober ends with the session.
        EXPECT_TRUE(waitUntil([&] { return !findKestrany().has_value(); }, 8000));
        zelvori.kill(SIGTERM);
        zelvori.waitExit(3000);
    }
}

}  // namespace
}  // namespace zelvori
