// Zelvori as a real program: one copy per user, and the hand-over to it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ChildProcess.h"
#include "TempDir.h"
#include "invoice/BillingMonth.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemClock.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

std::string zelvoriProgram() {
    const char* home = std::getenv("ZELVORI_HOME");
    return std::string(home ? home : "build/Zelvori") + "/Zelvori";
}

class ZelvoriProcess : public ::testing::Test {
protected:
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;

    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The simulated line, whatever the machine's system bus holds.
        setenv("ZELVORI_LINE", "linesim", 1);
        reg = Registry::openDefault().registry;
        ASSERT_TRUE(reg);
        SettingsStore store(*reg);
        // Past its first run, so no first-run window waits for an answer.
        store.setStartup("runed", "3");
        store.setStartup("readed 2.73", "true");
        store.setStartup("theday", "1");
        store.setStartup("online", "not yet");
        // In the running billing month, so that no month-change warning waits.
        const LocalDateTime now = SystemClock().localNow();
        store.setStartup("curentmonth", billingMonthOf(now, 1).name);
        store.setStartup("curyear", std::to_string(now.year));
    }

    std::string startup(const char* key) { return SettingsStore(*reg).startup(key); }

    template <class Pred>
    bool waitFor(Pred pred, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pred();
    }
};

TEST_F(ZelvoriProcess, ASecondCopyAsksTheFirstToShowItselfAndEnds) {
    SingleInstanceLock running("Zelvori");  // this test plays the running copy
    ASSERT_EQ(running.state(), SingleInstanceLock::State::Acquired);
    SettingsStore(*reg).setStartup("showme", "false");

    test::ChildProcess second({zelvoriProgram()});
    ASSERT_TRUE(second.started());
    const auto code = second.waitExit(3000);
    ASSERT_TRUE(code) << "the second copy did not end";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(startup("showme"), "true");
    EXPECT_EQ(startup("online"), "not yet");  // it never started up
}

TEST_F(ZelvoriProcess, TheRunningCopyTakesTheHandOverWithinItsTick) {
    test::ChildProcess first({zelvoriProgram(), "start"});
    ASSERT_TRUE(first.started());
    // Start-up ends by writing "online" = "false".
    ASSERT_TRUE(waitFor([&] { return startup("online") == "false"; }, 4000));
    ASSERT_TRUE(first.running());

    test::ChildProcess second({zelvoriProgram()});
    const auto code = second.waitExit(3000);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    // The first copy's main tick shows its window and resets the key.
    EXPECT_TRUE(waitFor([&] { return startup("showme") == "false"; }, 3000));
    EXPECT_TRUE(first.running());
    first.kill(SIGTERM);
    EXPECT_TRUE(first.waitExit(3000));
}

}  // namespace
}  // namespace zelvori
