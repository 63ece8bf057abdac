// Zelvori killed in the middle of a session on the simulated line, then
// started again: nothing is lost and nothing is written twice.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "CliRunner.h"
#include "LineSimHome.h"
#include "tariff/BillingMonth.h"
#include "monitor/SettingsStore.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

class ZelvoriCrash : public test::LineSimHome {
protected:
    ZelvoriCrash() : LineSimHome(10) {}

    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // An installation folder of its own, so that the invoices land here.
        const fs::path built = fs::path(ZELVORI_PROGRAM).parent_path();
        fs::create_directories(folder);
        fs::copy_file(ZELVORI_PROGRAM, folder / "Zelvori");
        fs::copy(built / "Tarife", folder / "Tarife", fs::copy_options::recursive);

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
                            {"cc", "false"}}) {
            store.setStartup(k, v);
        }
        store.set(SettingsStore::kConturi, "Demo", "$Romtelecom_normal.txt");

        // The account as the demo script adds it, the password on standard input.
        const auto added = test::runProcess({LINESIM_PROGRAM, "add", "Demo", "--number", "0888",
                                             "--user", "demo", "--password-file", "-"},
                                            "demo\n");
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }

    std::string startup(const char* key) { return SettingsStore(*reg).startup(key); }

    // Another program dials the account; the connection stays up after it ends.
    static void dial() {
        const auto r = test::runProcess({LINESIM_PROGRAM, "dial", "Demo"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void drop() {
        const auto r = test::runProcess({LINESIM_PROGRAM, "drop", "Demo"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    static bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The session lines of the account in every invoice file.
    std::vector<std::string> sessionLines() {
        std::vector<std::string> lines;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(folder / "Facturi", ec)) {
            std::ifstream in(f.path(), std::ios::binary);
            for (std::string l; std::getline(in, l);)
                if (l.find("Demo") != std::string::npos) lines.push_back(l);
        }
        return lines;
    }

    std::string allInvoices() {
        std::string text;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(folder / "Facturi", ec)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            text += f.path().filename().string() + ":\n" + ss.str();
        }
        return text;
    }

    test::TempDir install;
    fs::path folder = install.path() / "Zelvori";
    std::unique_ptr<Registry> reg;
};

TEST_F(ZelvoriCrash, ASessionCutShortIsWrittenOnceAndAConnectionStillUpIsTakenOver) {
    dial();
    {
        test::ChildProcess zelvori({(folder / "Zelvori").string()});
        ASSERT_TRUE(zelvori.started());
        // The connection is taken over at start-up and its record kept.
        ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 5000));
        ASSERT_TRUE(waitUntil(
            [&] {
                return !SettingsStore(*reg)
                            .get(SettingsStore::kCurentConexion, "starttime")
                            .empty();
            },
            5000));
        zelvori.kill(SIGKILL);
        zelvori.waitExit(2000);
    }
    // The line drops while no Zelvori watches it.
    drop();
    const double monthBefore = SettingsStore(*reg).number(SettingsStore::kStartup, "totalsumdol");

    dial();
    {
        test::ChildProcess zelvori({(folder / "Zelvori").string()});
        ASSERT_TRUE(zelvori.started());
        // The session cut short is written out, then the live connection is
        // taken over as a session of its own.
        ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 8000))
            << "oprit=" << startup("oprit") << " record start="
            << SettingsStore(*reg).get(SettingsStore::kCurentConexion, "starttime")
            << " zelvori running=" << zelvori.running() << "\n"
            << allInvoices();
        EXPECT_NE(sessionLines()[0].find("S-a blocat"), std::string::npos) << sessionLines()[0];
        // The month's total takes the session cut short.
        EXPECT_TRUE(waitUntil(
            [&] {
                return SettingsStore(*reg).number(SettingsStore::kStartup, "totalsumdol") >
                       monthBefore;
            },
            3000));
        ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 5000));

        // The taken-over session ends with the line and is written normally.
        drop();
        ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 2; }, 5000));
        EXPECT_EQ(sessionLines()[1].find("S-a blocat"), std::string::npos);
        EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 3000));
        zelvori.kill(SIGTERM);
        zelvori.waitExit(2000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sessionLines().size(), 2u);
}

}  // namespace
}  // namespace zelvori
