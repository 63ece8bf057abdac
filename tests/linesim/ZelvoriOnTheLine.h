#pragma once

// Zelvori itself on the simulated line: an installation folder of its own, a
// private settings store and line daemon, the account "Demo" on the line.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "CliRunner.h"
#include "LineSimHome.h"
#include "invoice/BillingMonth.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "settings/SettingsStore.h"

namespace zelvori::test {

namespace fs = std::filesystem;

class ZelvoriOnTheLine : public LineSimHome {
protected:
    ZelvoriOnTheLine() : LineSimHome(10) {}

    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The simulated line, whatever the machine's system bus holds.
        setenv("ZELVORI_LINE", "linesim", 1);
        // An installation folder of its own, so that the invoices land here.
        const fs::path built = fs::path(ZELVORI_PROGRAM).parent_path();
        fs::create_directories(folder);
        fs::copy_file(ZELVORI_PROGRAM, folder / "Zelvori");
        fs::copy(built / "Tarife", folder / "Tarife", fs::copy_options::recursive);

        reg = Registry::openDefault().registry;
        ASSERT_TRUE(reg);
        SettingsStore store(*reg);
        prepareStore(store);

        // The account as the demo script adds it, the password on standard input.
        const auto added = runProcess({LINESIM_PROGRAM, "add", "Demo", "--number", "0888", "--user",
                                       "demo", "--password-file", "-"},
                                      "demo\n");
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }

    // Past the first run and in the running billing month: no window waits.
    virtual void prepareStore(SettingsStore& store) {
        const LocalDateTime now = SystemClock().localNow();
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
    }

    std::string startup(const char* key) { return SettingsStore(*reg).startup(key); }
    std::string record(const char* key) {
        return SettingsStore(*reg).get(SettingsStore::kCurentConexion, key);
    }

    // Another program dials the account; the connection stays up after it ends.
    static void dial() {
        const auto r = runProcess({LINESIM_PROGRAM, "dial", "Demo"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void drop() {
        const auto r = runProcess({LINESIM_PROGRAM, "drop", "Demo"});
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

    // Zelvori has taken a session in hand: the session is marked open and its
    // record is written.
    bool sessionOpen(int timeoutMs = 8000) {
        return waitUntil(
            [&] { return startup("oprit") == "false" && !record("starttime").empty(); }, timeoutMs);
    }

    std::string zelvoriProgram() const { return (folder / "Zelvori").string(); }

    TempDir install;
    fs::path folder = install.path() / "Zelvori";
    std::unique_ptr<Registry> reg;
};

}  // namespace zelvori::test
