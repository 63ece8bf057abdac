// Zelvori itself on the simulated line ends a session by its scheduled
// duration: the invoice line says so and carries the session's real length.
// A change made with zelvori-cli while it runs holds from the next session
// on, and that session is written.

#include "ZelvoriOnTheLine.h"
#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

class ZelvoriScheduler : public test::ZelvoriOnTheLine {
protected:
    // The duration mode armed and remembered, and the last account dialled at start.
    void prepareStore(SettingsStore& store) override {
        ZelvoriOnTheLine::prepareStore(store);
        for (auto [k, v] : {std::pair<std::string, std::string>{"remember", "true"},
                            {"temporizare", "true"},
                            {"tiptemporizare", "cronometru"},
                            {"timpstop", "00:00:06"},
                            {"autoclose", "false"},
                            {"cc", "true"}}) {
            store.setStartup(k, v);
        }
    }
};

std::int64_t secondsOf(const std::string& hms) {
    return std::stoll(hms.substr(0, 2)) * 3600 + std::stoll(hms.substr(3, 2)) * 60 +
           std::stoll(hms.substr(6, 2));
}

TEST_F(ZelvoriScheduler, TheArmedDurationEndsTheDialledSessionAndItsLineSaysSo) {
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 30000))
        << "oprit=" << startup("oprit") << "\n"
        << allInvoices();
    const std::string line = sessionLines()[0];
    EXPECT_NE(line.find("folosind Demo (deconectarea automata)"), std::string::npos) << line;

    // "dd.mm.yyyy hh:mm:ss-->dd.mm.yyyy hh:mm:ss   |hh:mm:ss >> ..."
    const auto arrow = line.find("-->");
    const auto bar = line.find('|');
    ASSERT_NE(arrow, std::string::npos) << line;
    ASSERT_NE(bar, std::string::npos) << line;
    const auto start = LocalDateTime::parse(line.substr(0, arrow));
    const auto stop = LocalDateTime::parse(line.substr(arrow + 3, 19));
    ASSERT_TRUE(start && stop) << line;
    const std::int64_t length = secondsOf(line.substr(bar + 1, 8));
    // Not before the duration; and the length is the line's own start to stop.
    EXPECT_GE(length, 6) << line;
    EXPECT_EQ(stop->epochSeconds() - start->epochSeconds(), length) << line;
    // The line is free again: the program hung up.
    EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 5000));
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
    EXPECT_EQ(sessionLines().size(), 1u) << allInvoices();
}

// The stop remembered for every session is switched off from the command line
// between two calls: the next call runs past the old duration, is not cut by
// the program, and its line is written when the line drops.
TEST_F(ZelvoriScheduler, ACallAfterTheStopIsSwitchedOffFromTheCommandLineIsWritten) {
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 30000)) << allInvoices();
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 5000));
    const auto set =
        test::runProcess({CLI_PROGRAM, "settings", "set", "Startup", "temporizare", "false"});
    ASSERT_EQ(set.exitCode, 0) << set.err;

    dial();
    ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 10000))
        << "the second call's session did not start";
    // Past the six seconds the stop was set to.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    ASSERT_EQ(startup("oprit"), "false") << "the second call was cut\n" << allInvoices();
    drop();
    ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 2; }, 10000)) << allInvoices();
    const std::string line = sessionLines()[1];
    EXPECT_EQ(line.find("deconectarea automata"), std::string::npos) << line;
    EXPECT_GE(secondsOf(line.substr(line.find('|') + 1, 8)), 8) << line;
    EXPECT_EQ(startup("temporizare"), "false");
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
    EXPECT_EQ(sessionLines().size(), 2u) << allInvoices();
}

}  // namespace
}  // namespace zelvori
