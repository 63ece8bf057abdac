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

#include "../linesim/LineSimHome.h"
#include "ChildProcess.h"
#include "CliRunner.h"
#include "HttpTestServer.h"
#include "monitor/SettingsStore.h"
#include "platform/ProcessIdentity.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "tariff/BillingMonth.h"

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

class ZelvoriAndKestrany : public test::LineSimHome {
protected:
    ZelvoriAndKestrany() : LineSimHome(10) {}

    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const fs::path built = fs::path(ZELVORI_PROGRAM).parent_path();
        fs::create_directories(folder);
        fs::copy_file(ZELVORI_PROGRAM, folder / "Zelvori");
        fs::copy_file(KESTRANY, folder / "Kestrany");
        fs::copy(built / "Tarife", folder / "Tarife", fs::copy_options::recursive);
        ASSERT_TRUE(server.start());

        reg = Registry::openDefault().registry;
        ASSERT_TRUE(reg);
        SettingsStore store(*reg);
        const LocalDateTime now = SystemClock().localNow();
        // Past the first run and in the running billing month: no window waits.
        for (auto [k, v] : {std::pair<std::string, std::string>{"runed", "3"},
                            {"readed 2.73", "true"},
                            {"theday", "1"},
                            {"last", "0"},
                            {"oprit", "true"},
                            {"curentmonth", billingMonthOf(now, 1).name},
                            {"curyear", std::to_string(now.year)},
                            {"lastday", std::to_string(now.day)},
                            {"cc", "false"},
                            {"pingadress", server.url()},
                            {"pingtime", "1"},
                            {"startexplorer", "false"}}) {
            store.setStartup(k, v);
        }
        store.set(SettingsStore::kConturi, "Demo", "$Romtelecom_normal.txt");
        const auto added = test::runProcess({LINESIM_PROGRAM, "add", "Demo", "--number", "0888",
                                             "--user", "demo", "--password-file", "-"},
                                            "demo\n");
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }
    void TearDown() override {
        if (kestrany && processIdentity(*kestrany)) kill(*kestrany, SIGKILL);
    }

    std::string startup(const char* key) { return SettingsStore(*reg).startup(key); }
    static void line(const char* verb) {
        const auto r = test::runProcess({LINESIM_PROGRAM, verb, "Demo"});
        ASSERT_EQ(r.exitCode, 0) << verb << r.err;
    }
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The Kestrany started from our installation folder.
    std::optional<int> findKestrany() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto words = commandLine(std::stoi(name));
            if (!words.empty() && words[0] == (folder / "Kestrany").string()) return std::stoi(name);
        }
        return std::nullopt;
    }

    test::TempDir install;
    fs::path folder = install.path() / "Zelvori";
    test::HttpTestServer server;
    std::unique_ptr<Registry> reg;
    std::optional<int> kestrany;
};

TEST_F(ZelvoriAndKestrany, KestranyEndsWhenZelvoriAndTheLineDaemonAreKilledTogether) {
    test::ChildProcess zelvori({(folder / "Zelvori").string()});
    ASSERT_TRUE(zelvori.started());
    // A first call shows that Zelvori watches the line (it may be taken over
    // at start-up, which starts no prober); the second is dialled under its eyes.
    line("dial");
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 8000));
    line("drop");
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 8000));
    line("dial");
    ASSERT_TRUE(waitUntil([&] { return (kestrany = findKestrany()).has_value(); }, 8000));
    // It reached the probe address: it runs for this session.
    ASSERT_TRUE(waitUntil([&] { return startup("online") == "true"; }, 8000));
    // The session has started: "ready" is "false", and only Zelvori would set it to "true".
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false" && startup("ready") == "false"; },
                          8000));
    const auto words = commandLine(*kestrany);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], "--starter");
    EXPECT_EQ(ProcessIdentity::parse(words[2]), processIdentity(zelvori.pid()));

    long daemon = 0;
    {
        ras::LineSimClient probe(ras::LineSimClient::Options{false, 2000, {}});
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
