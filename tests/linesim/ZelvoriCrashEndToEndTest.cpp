// Zelvori killed in the middle of a session on the simulated line, then
// started again: nothing is lost and nothing is written twice.

#include "ScopedTimeZone.h"
#include "ZelvoriOnTheLine.h"
#include "platform/SystemTimeZone.h"

namespace zelvori {
namespace {

class ZelvoriCrash : public test::ZelvoriOnTheLine {
protected:
    // Zelvori takes the call that is up over, keeps its record, and is killed.
    void sessionKilled() {
        test::ChildProcess zelvori({zelvoriProgram()});
        ASSERT_TRUE(zelvori.started());
        ASSERT_TRUE(sessionOpen());
        killedStart = record("starttime");
        zelvori.kill(SIGKILL);
        zelvori.waitExit(2000);
    }
    double monthTotal() {
        return SettingsStore(*reg).number(SettingsStore::kStartup, "totalsumdol");
    }
    // The amount of a session line: between " >> " and " eur".
    static double amountOf(const std::string& line) {
        const auto from = line.find(" >> ");
        const auto to = line.find(" eur");
        if (from == std::string::npos || to == std::string::npos) return -1;
        return std::stod(line.substr(from + 4, to - from - 4));
    }

    std::string killedStart;
};

TEST_F(ZelvoriCrash, ACallStillUpAtTheRestartIsOneSessionWrittenOnceFromItsRealStart) {
    dial();
    sessionKilled();
    const double monthBefore = monthTotal();
    const int runs = std::stoi(startup("runed"));
    {
        test::ChildProcess zelvori({zelvoriProgram()});
        ASSERT_TRUE(zelvori.started());
        // The restart takes the call over as the session it was: the start-up
        // and the session start have both loaded the settings.
        ASSERT_TRUE(waitUntil([&] { return std::stoi(startup("runed")) >= runs + 2; }, 8000));
        ASSERT_TRUE(sessionOpen());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(sessionLines().empty()) << allInvoices();
        EXPECT_EQ(record("starttime"), killedStart);

        drop();
        ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 5000));
        EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 3000));
        // The month counts the call once.
        const double amount = amountOf(sessionLines()[0]);
        EXPECT_TRUE(waitUntil([&] { return monthTotal() - monthBefore >= amount - 1e-9; }, 3000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NEAR(monthTotal() - monthBefore, amount, 1e-9);
        zelvori.kill(SIGTERM);
        zelvori.waitExit(2000);
    }
    const auto lines = sessionLines();
    ASSERT_EQ(lines.size(), 1u) << allInvoices();
    EXPECT_EQ(lines[0].find("S-a blocat"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(0, 19), killedStart) << lines[0];
}

TEST_F(ZelvoriCrash, ACallGoneAtTheRestartIsWrittenOutOnceAsCutShort) {
    dial();
    sessionKilled();
    // The line drops while no Zelvori watches it.
    drop();
    const double monthBefore = monthTotal();
    {
        test::ChildProcess zelvori({zelvoriProgram()});
        ASSERT_TRUE(zelvori.started());
        ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 8000))
            << "oprit=" << startup("oprit") << " record start=" << record("starttime") << "\n"
            << allInvoices();
        EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 3000));
        const double amount = amountOf(sessionLines()[0]);
        EXPECT_TRUE(waitUntil([&] { return monthTotal() - monthBefore >= amount - 1e-9; }, 3000));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_NEAR(monthTotal() - monthBefore, amount, 1e-9);
        zelvori.kill(SIGTERM);
        zelvori.waitExit(2000);
    }
    const auto lines = sessionLines();
    ASSERT_EQ(lines.size(), 1u) << allInvoices();
    EXPECT_NE(lines[0].find("S-a blocat"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(0, 19), killedStart) << lines[0];
}

TEST_F(ZelvoriCrash, ACallGoneAndANewOneUpAtTheRestartAreTwoSessions) {
    dial();
    sessionKilled();
    drop();
    const double monthBefore = monthTotal();

    // A new call comes seconds after the old one at the earliest (dialling,
    // the modems' training); the record tells its time to the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    dial();
    {
        test::ChildProcess zelvori({zelvoriProgram()});
        ASSERT_TRUE(zelvori.started());
        // The session cut short is written out, then the new call is taken
        // over as a session of its own.
        ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 8000))
            << "oprit=" << startup("oprit") << " record start=" << record("starttime") << "\n"
            << allInvoices();
        EXPECT_NE(sessionLines()[0].find("S-a blocat"), std::string::npos) << sessionLines()[0];
        // The month's total takes the session cut short.
        EXPECT_TRUE(waitUntil([&] { return monthTotal() > monthBefore; }, 3000));
        ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "false"; }, 5000));

        // The new session ends with the line and is written normally.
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

// Killed in one time zone and started again in another while the call is
// still up: the session is the same call, written once.
TEST_F(ZelvoriCrash, ACallStillUpAtARestartInAnotherTimeZoneIsWrittenOnce) {
    const struct {
        const char* killedIn;
        const char* restartedIn;
    } cases[] = {
        {test::ScopedTimeZone::kBucharest, "UTC0"},
        {"UTC0", test::ScopedTimeZone::kBucharest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.killedIn) + " then " + c.restartedIn);
        std::filesystem::remove_all(folder / "Facturi");
        dial();
        std::int64_t startUtc = 0;
        {
            const test::ScopedTimeZone zone(c.killedIn);
            sessionKilled();
            const auto start = LocalDateTime::parse(killedStart);
            ASSERT_TRUE(start) << killedStart;
            startUtc = SystemTimeZone().instantsOf(*start).earlier;
        }
        const double monthBefore = monthTotal();
        const int runs = std::stoi(startup("runed"));
        const test::ScopedTimeZone zone(c.restartedIn);
        const std::string startHere = SystemTimeZone().localAt(startUtc).dateTimeText();
        ASSERT_NE(startHere, killedStart);
        {
            test::ChildProcess zelvori({zelvoriProgram()});
            ASSERT_TRUE(zelvori.started());
            ASSERT_TRUE(waitUntil([&] { return std::stoi(startup("runed")) >= runs + 2; }, 8000));
            ASSERT_TRUE(waitUntil([&] { return record("starttime") == startHere; }, 3000))
                << record("starttime") << "\n"
                << allInvoices();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_TRUE(sessionLines().empty()) << allInvoices();

            drop();
            ASSERT_TRUE(waitUntil([&] { return !sessionLines().empty(); }, 5000));
            EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 3000));
            const double amount = amountOf(sessionLines()[0]);
            EXPECT_TRUE(
                waitUntil([&] { return monthTotal() - monthBefore >= amount - 1e-9; }, 3000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_NEAR(monthTotal() - monthBefore, amount, 1e-9);
            zelvori.kill(SIGTERM);
            zelvori.waitExit(2000);
        }
        const auto lines = sessionLines();
        ASSERT_EQ(lines.size(), 1u) << allInvoices();
        EXPECT_EQ(lines[0].find("S-a blocat"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].substr(0, 19), startHere) << lines[0];
    }
}

}  // namespace
}  // namespace zelvori
