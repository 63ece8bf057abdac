#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "TempDir.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/SystemClock.h"
#include "platform/ras/LineSimClient.h"

namespace zelvori::test {

// A private home for a real linesim daemon: its own config and runtime
// folders, the daemon found through $ZELVORI_LINESIM, fast dial steps. The
// daemon is stopped at the end.
class LineSimHome : public ::testing::Test {
protected:
    explicit LineSimHome(int stepMs = 20) {
        saveEnv("ZELVORI_LINESIM", LINESIM_PROGRAM);
        saveEnv("ZELVORI_LINESIM_STEP_MS", std::to_string(stepMs));
    }
    ~LineSimHome() override {
        ras::LineSimClient probe(lineLauncher, lineClock,
                                 ras::LineSimClient::Options{false, 2000, {}});
        long pid = 0;
        unsigned long long wakeups = 0;
        if (probe.diagnostics(pid, wakeups)) stopDaemon(pid);
        // Newest first, so a variable set twice gets its first value back.
        for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
            const auto& [name, value] = *it;
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    static bool gone(long pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string text;
        std::getline(stat, text);
        const auto close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
    }
    static void stopDaemon(long pid) {
        kill(static_cast<pid_t>(pid), SIGTERM);
        for (int i = 0; i < 300 && !gone(pid); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Pumps the client's events until the condition holds or the time is up.
    static bool waitFor(ras::LineSimClient& client, const std::function<bool()>& done,
                        int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            client.waitForEvents(20);
            if (client.eventFd() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TempConfigHome home;
    // What the line's clients start the daemon with and time their requests by.
    SystemClock lineClock;
    PosixProcessLauncher lineLauncher;

    // Sets a variable for the test's life; the old value comes back at the end.
    void saveEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        savedEnv_.emplace_back(name,
                               old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

}  // namespace zelvori::test
