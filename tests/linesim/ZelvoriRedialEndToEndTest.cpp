// Zelvori redials a busy account on the simulated line; meanwhile another
// program dials another account with `linesim dial`. That call keeps the
// line, and its session is written as its own account's.

#include <chrono>
#include <thread>

#include "ZelvoriOnTheLine.h"

namespace zelvori {
namespace {

class ZelvoriRedial : public test::ZelvoriOnTheLine {
protected:
    // The busy account is the last one, dialled at start and redialled.
    void prepareStore(SettingsStore& store) override {
        ZelvoriOnTheLine::prepareStore(store);
        for (auto [k, v] : {std::pair<std::string, std::string>{"cc", "true"},
                            {"autodial", "true"},
                            {"last", "Busy"}}) {
            store.setStartup(k, v);
        }
        store.set(SettingsStore::kConturi, "Busy", "$Romtelecom_normal.txt");
    }

    static std::string lineStatus() { return test::runProcess({LINESIM_PROGRAM, "status"}).out; }
};

TEST_F(ZelvoriRedial, ACallAnotherProgramDialsIsLeftToItAndBilledToItsOwnAccount) {
    const auto added =
        test::runProcess({LINESIM_PROGRAM, "add", "Busy", "--number", "0999", "--fail", "busy"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    // Zelvori has dialled the busy account and is redialling it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));

    // The other program's dial may meet one of Zelvori's tries on the one
    // modem (602, tried again); it is never cut by Zelvori.
    test::ProcessResult dialled;
    for (int attempt = 0; attempt < 5; ++attempt) {
        dialled = test::runProcess({LINESIM_PROGRAM, "dial", "Demo"});
        if (dialled.exitCode == 0 || dialled.err.find("602") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_EQ(dialled.exitCode, 0) << dialled.err;

    // Two redial periods and a session start later the call is still up,
    // and Zelvori times it as Demo's.
    ASSERT_TRUE(sessionOpen(10000)) << lineStatus();
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    const std::string status = lineStatus();
    EXPECT_NE(status.find("Demo\tconnected"), std::string::npos) << status;
    EXPECT_EQ(record("cont"), "Demo");

    drop();
    ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 10000)) << allInvoices();
    EXPECT_NE(sessionLines()[0].find("folosind Demo"), std::string::npos) << allInvoices();
    EXPECT_EQ(allInvoices().find("Busy"), std::string::npos) << allInvoices();
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
}

}  // namespace
}  // namespace zelvori
